#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/scene/load_error.h"

namespace sr {

// An entity template: a stored entity tree that is instantiated to make new entities.
struct PrefabAsset {
  std::string name;  // e.g. "rival" for assets/prefabs/rival.json
  std::string file;
  nlohmann::json root;
};

// Loads and caches the project's files: the build list, scene and prefab JSON, and configuration assets
// (which outlive scenes: their run-time state lives on the loaded asset).
class AssetDatabase {
 public:
  explicit AssetDatabase(std::string root);
  ~AssetDatabase();

  const std::string& Root() const { return root_; }
  std::string PathOf(const std::string& relative) const;
  // Whether a name one file gives for another (a scene of the build list or of a demo, a prefab, an
  // animator, a particle effect; relative to the asset folder or to its own folder in it) stays inside:
  // not empty, not absolute, no ".." step. Each such name is checked before anything is opened, so
  // nothing outside the folder is read on a file's word.
  static bool StaysInside(const std::string& name);

  // assets/build.json: {"scenes": ["scenes/boot.json", ...]}; scene 0 is the boot scene.
  const std::vector<std::string>& BuildList();
  void SetBuildList(std::vector<std::string> scenes) {
    build_ = std::move(scenes);
    buildLoaded_ = true;
  }

  // Parsed JSON of a file under the root, cached; throws LoadError naming the file and line:column.
  const nlohmann::json& LoadJson(const std::string& relative);
  // Parses text as if it came from `file` (for tests and tools).
  static nlohmann::json Parse(const std::string& text, const std::string& file);
  const PrefabAsset& Prefab(const std::string& name);
  // The names of every prefab file under prefabs/, sorted.
  std::vector<std::string> PrefabNames() const;

  // A configuration asset of type T from assets/<T::kAssetFolder>/<name>.json, built once per process.
  template <class T>
  T& Asset(const std::string& name);
  void Clear();
  // The files read so far whose content on disk is no longer what was read (or that are gone), for a
  // developer's hot reload.
  std::vector<std::string> ChangedFiles() const;

 private:
  std::string root_;
  std::vector<std::string> build_;
  bool buildLoaded_ = false;
  std::map<std::string, nlohmann::json> json_;
  std::map<std::string, size_t> contentHashes_;  // of each file as it was read
  std::map<std::string, std::unique_ptr<PrefabAsset>> prefabs_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
};

}  // namespace sr

#include "platform/scene/field_codecs.h"

namespace sr {

template <class T>
T& AssetDatabase::Asset(const std::string& name) {
  auto key = std::make_pair(std::type_index(typeid(T)), name);
  if (auto it = assets_.find(key); it != assets_.end()) return *static_cast<T*>(it->second.get());
  std::string file = std::string(T::kAssetFolder) + "/" + name + ".json";
  if (!StaysInside(name)) throw LoadError(file, "", "\"" + name + "\" is not a name inside the asset folder");
  const nlohmann::json& j = LoadJson(file);
  auto asset = std::make_shared<T>();
  FieldContext ctx;
  ctx.file = file;
  ctx.assets = this;  // assets may name prefabs and other assets
  ReadStruct(*asset, j, ctx);
  if constexpr (requires(const T& t) { t.Validate(ctx); }) asset->Validate(ctx);
  if constexpr (requires(T & t) { t.OnLoaded(); }) asset->OnLoaded();
  T& ref = *asset;
  assets_[key] = std::move(asset);
  return ref;
}

}  // namespace sr

namespace sr {

template <class T>
void ReadStruct(T& object, const Json& j, const std::string& file, const std::string& path) {
  FieldContext ctx;
  ctx.file = file;
  ctx.path = path;
  ReadStruct(object, j, ctx);
}

template <class T>
T& LoadAssetFor(const std::string& name, const FieldContext& ctx) {
  if (!ctx.assets) ctx.Fail("assets cannot be used here");
  try {
    return ctx.assets->Asset<T>(name);
  } catch (const LoadError& e) {
    ctx.Fail(std::string("asset \"") + name + "\": " + e.what());
  }
}

}  // namespace sr
