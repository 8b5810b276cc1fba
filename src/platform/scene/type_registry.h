#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/scene/engine_system.h"

namespace sr {

class AssetDatabase;
class Component;
struct FieldContext;
using Json = nlohmann::json;

struct TypeInfo;

// What a field holds, for the generated reference: "number", "array of entity path", ... and the records
// (plain reflected types) it is written with, which the reference lists on their own.
struct FieldDoc {
  std::string type;
  std::vector<std::pair<std::string, const TypeInfo*>> records;
};

// Per-type reflection: fields by name, and argument-less methods for button bindings.
struct TypeInfo {
  std::string name;
  std::map<std::string, FieldDoc> fieldDocs;
  std::function<std::unique_ptr<Component>()> create;  // components only
  std::function<void*(Component*)> cast;               // component -> the reflected type
  std::map<std::string, std::function<void(void*, const Json&, const FieldContext&)>> fields;
  std::map<std::string, std::function<void(Component*)>> methods;
};

// What the engine's modules and the game add to it: every component type a scene file may name, the kinds
// of configuration asset, and the systems each engine owns. Filled explicitly at start-up, one registration
// function per module and one for the game (RegisterPlatformModules, RegisterGameComponents), so nothing
// depends on static initialisation.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  // Registers T under its plain class name; registering a type twice keeps the first.
  template <class T>
  void RegisterComponent(const char* name);
  // Every engine made from now on owns one T, made with the engine (T() or T(Engine&)) and reached through
  // Engine::System<T>(); registering a type twice keeps the first.
  template <class T>
  void RegisterSystem();
  // A kind of configuration asset, read from assets/<T::kAssetFolder>/ (AssetDatabase::Asset<T>), so that a
  // hot reload reads a changed file of that folder as the game will (defined in field_codecs.h).
  template <class T>
  void RegisterAssetKind();

  struct SystemKind {
    std::type_index type;
    std::function<std::unique_ptr<EngineSystem>(Engine&)> make;
  };
  const std::vector<SystemKind>& SystemKinds() const { return systemKinds_; }
  // Reads the asset of the kind kept in `folder` by its name there.
  using AssetReader = std::function<void(AssetDatabase&, const std::string& name)>;
  // The reader of the asset kind kept in `folder`, or null when no kind lives there.
  const AssetReader* AssetReaderFor(const std::string& folder) const;
  // By the plain class name that data files use ("Canvas").
  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index type) const;
  // The plain name when `name` is the qualified spelling of a registered type ("sr::Canvas" -> "Canvas"),
  // otherwise empty.
  std::string PlainSpelling(const std::string& name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::map<std::string, std::string> qualifiedNames_;
  std::vector<SystemKind> systemKinds_;
  std::map<std::string, AssetReader> assetReaders_;  // by folder
};

template <class T>
void TypeRegistry::RegisterSystem() {
  static_assert(std::is_base_of_v<EngineSystem, T>, "a system derives from EngineSystem");
  for (const SystemKind& kind : systemKinds_)
    if (kind.type == std::type_index(typeid(T))) return;
  systemKinds_.push_back({std::type_index(typeid(T)), [](Engine& engine) -> std::unique_ptr<EngineSystem> {
                            if constexpr (std::is_constructible_v<T, Engine&>)
                              return std::make_unique<T>(engine);
                            else
                              return std::make_unique<T>();
                          }});
}

}  // namespace sr
