/*
 * Reads JSON files from below one root folder and keeps the parsed documents, keyed by the
 * relative name they were asked for. The build list and the prefabs both load through LoadJson, so
 * a file that cannot be read, parsed or accepted ends in a LoadError naming the file and, where
 * known, the place in it. LoadJson also records a hash of each file's text, which ChangedFiles
 * later compares with the disk. Nothing is reloaded by itself: edits show up only after Clear.
 */
#include "platform/scene/asset_database.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/io/file_reader.h"
#include "platform/io/load_limits.h"

namespace sr {

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}
AssetDatabase::~AssetDatabase() = default;

// Joining an absolute path would replace root_ altogether, one reason StaysInside refuses a
// leading slash.
std::string AssetDatabase::PathOf(const std::string& relative) const {
  return (std::filesystem::path(root_) / relative).string();
}

// Judges the text alone, one path component at a time: "a..b" passes, while "a/../b" is refused
// even though it would end up inside.
bool AssetDatabase::StaysInside(const std::string& name) {
  // A NUL would cut the name short where the system reads it.
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
  // For "a/..", the first pass compares "a" (0 to 1) and the second ".." (2 to 4), which fails.
  // The last component ends at size(), so start becomes size() + 1 and the loop stops.
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

namespace {
// Line and column of a byte offset, for syntax errors a designer can find.
std::string LineColumn(const std::string& text, size_t offset) {
  // Columns count bytes, so a multi-byte UTF-8 character advances the column more than once.
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The JSON pointer of a value nested deeper than the limit, or empty. A walk with its own stack, since
// the point is that the document may be too deep for recursion.
std::string TooDeep(const nlohmann::json& doc) {
  struct Level {
    const nlohmann::json* value;
    std::string key;  // how the parent names it
    int depth;
  };
  std::vector<Level> stack{{&doc, "", 0}};
  std::vector<std::string> path;  // keys from the root down to the level being visited
  while (!stack.empty()) {
    Level level = std::move(stack.back());
    stack.pop_back();
    // A value at depth d has d keys. Cutting the path to that length drops what a finished deeper
    // branch left: going from /b/0 to /a shrinks it to one key, then overwrites "b".
    path.resize(static_cast<size_t>(level.depth));
    if (level.depth > 0) path.back() = level.key;
    if (!level.value->is_structured()) continue;
    // Only containers count. With a limit of 2, [[1]] passes, but [[[]]] is refused at "/0/0".
    if (level.depth >= load_limits::kMaxJsonDepth) {
      std::string pointer;
      for (const auto& key : path) pointer += "/" + key;
      // An empty result means the depth is fine, so a refused root has to be reported as "/".
      return pointer.empty() ? "/" : pointer;
    }
    // Pushed backwards so that elements are popped in array order.
    if (level.value->is_array()) {
      for (size_t i = level.value->size(); i-- > 0;)
        stack.push_back({&(*level.value)[i], std::to_string(i), level.depth + 1});
    } else {
      for (auto it = level.value->begin(); it != level.value->end(); ++it)
        stack.push_back({&it.value(), it.key(), level.depth + 1});
    }
  }
  return "";
}
}  // namespace

nlohmann::json AssetDatabase::Parse(const std::string& text, const std::string& file) {
  try {
    nlohmann::json doc = nlohmann::json::parse(text);
    // Everything that reads a document recurses through it, so depth is checked once, here.
    if (std::string where = TooDeep(doc); !where.empty())
      throw LoadError(file, where,
                      "nested deeper than " + std::to_string(load_limits::kMaxJsonDepth) + " levels");
    return doc;
  } catch (const nlohmann::json::parse_error& e) {
    std::string message = e.what();
    if (auto p = message.find("parse error"); p != std::string::npos) message = message.substr(p);
    // The library counts bytes from 1 and LineColumn from 0; a byte of 0 stays at the start.
    throw LoadError(file, LineColumn(text, e.byte > 0 ? e.byte - 1 : 0), message);
  } catch (const nlohmann::json::exception& e) {  // e.g. a number too large to hold
    // Such errors carry no position, only the offending text: find that for the place.
    std::string message = e.what();
    std::string where;
    if (auto open = message.find('\''), close = message.rfind('\'');
        open != std::string::npos && close > open + 1)
      if (auto at = text.find(message.substr(open + 1, close - open - 1)); at != std::string::npos)
        where = LineColumn(text, at);
    throw LoadError(file, where, message);
  }
}

// Parse throws before anything is stored, so a broken file is read afresh on the next call.
const nlohmann::json& AssetDatabase::LoadJson(const std::string& relative) {
  if (auto it = json_.find(relative); it != json_.end()) return it->second;
  const std::string path = PathOf(relative);
  const Result<std::string> file = FileReader::Read(path, load_limits::kMaxAssetFileBytes);
  if (!file) throw LoadError(relative, "", FileReader::Describe(path, file.GetStatus()));
  auto [it, inserted] = json_.emplace(relative, Parse(file.Value(), relative));
  contentHashes_[relative] = std::hash<std::string>{}(file.Value());
  return it->second;
}

std::vector<std::string> AssetDatabase::ChangedFiles() const {
  // By content, not by time stamp: an edit within the same clock tick as the first read still counts.
  std::vector<std::string> changed;
  // Covers only files loaded since the last Clear. One that can no longer be read counts as
  // changed, and the stored hash stays, so a changed file is reported on every call until Clear.
  for (const auto& [relative, hash] : contentHashes_) {
    const Result<std::string> file = FileReader::Read(PathOf(relative), load_limits::kMaxAssetFileBytes);
    if (!file || std::hash<std::string>{}(file.Value()) != hash) changed.push_back(relative);
  }
  return changed;
}

const std::vector<std::string>& AssetDatabase::BuildList() {
  if (buildLoaded_) return build_;
  const std::string file = "build.json";
  const nlohmann::json& j = LoadJson(file);
  if (!j.is_object() || !j.contains("scenes")) throw LoadError(file, "", "expected {\"scenes\": [...]}");
  const auto& scenes = j["scenes"];
  if (!scenes.is_array()) throw LoadError(file, "/scenes", "expected an array of scene files");
  if (scenes.empty())
    throw LoadError(file, "/scenes", "the build list is empty (scene 0 must be the boot scene)");
  // Filled locally and stored only when every scene has passed, so a throw leaves the list
  // unloaded and the next call checks again, against the cached build.json.
  std::vector<std::string> list;
  for (size_t i = 0; i < scenes.size(); ++i) {
    if (!scenes[i].is_string())
      throw LoadError(file, "/scenes/" + std::to_string(i), "expected a scene file name");
    std::string scene = scenes[i].get<std::string>();
    if (!StaysInside(scene))
      throw LoadError(file, "/scenes/" + std::to_string(i),
                      "scene file \"" + scene + "\" is not a name inside the asset folder");
    std::error_code ec;
    const bool exists = std::filesystem::exists(PathOf(scene), ec);
    if (ec)
      throw LoadError(file, "/scenes/" + std::to_string(i),
                      "cannot check scene file \"" + scene + "\": " + ec.message());
    if (!exists)
      throw LoadError(file, "/scenes/" + std::to_string(i), "scene file \"" + scene + "\" does not exist");
    list.push_back(scene);
  }
  build_ = std::move(list);
  buildLoaded_ = true;
  return build_;
}

const PrefabAsset& AssetDatabase::Prefab(const std::string& name) {
  if (auto it = prefabs_.find(name); it != prefabs_.end()) return *it->second;
  std::string file = "prefabs/" + name + ".json";
  // Checks the bare name, because the "prefabs/" prefix would hide a leading slash.
  if (!StaysInside(name)) throw LoadError(file, "", "\"" + name + "\" is not a name inside the asset folder");
  auto prefab = std::make_unique<PrefabAsset>();
  prefab->name = name;
  prefab->file = file;
  prefab->root = LoadJson(file);
  if (!prefab->root.is_object()) throw LoadError(file, "", "a prefab is one entity object");
  // The map takes over the pointer, not the object, so this reference stays good after the move,
  // until Clear.
  auto& ref = *prefab;
  prefabs_[name] = std::move(prefab);
  return ref;
}

std::vector<std::string> AssetDatabase::PrefabNames() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a missing folder yields no names instead of throwing. Subfolders are not
  // searched.
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(root_) / "prefabs", ec))
    if (file.path().extension() == ".json") names.push_back(file.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// References handed out by LoadJson and Prefab dangle after this. The old build_ stays until
// BuildList replaces it.
void AssetDatabase::Clear() {
  json_.clear();
  contentHashes_.clear();
  prefabs_.clear();
  assets_.clear();
  buildLoaded_ = false;
}

}  // namespace sr
