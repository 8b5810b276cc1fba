/*
 * Builds one Markdown page as a string: fixed text on the scene format first, then tables taken
 * from the type registry, then tables taken from the prefab JSON. The component and
 * definition-file sections have a second output besides their text: WriteFields queues the record
 * types their fields mention. The records section drains that queue, so it has to come after every
 * section that feeds it. The prefab section stands apart from the queue and walks each prefab's
 * entity tree recursively.
 */
#include "app/commands/reference_page.h"

#include <set>
#include <sstream>

#include "platform/animation/animator_controller.h"
#include "platform/particles/particle_effect.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/field_codecs.h"
#include "platform/scene/type_registry.h"

namespace sr {

namespace {

// Copied to the page as it stands, so a change to the scene format has to be made here by hand.
// The raw string ends at the first closing parenthesis directly followed by a double quote, so the
// text may not contain that pair.
constexpr const char* kSceneFormat = R"(# Stickrail data reference

This page is written by `build/stickrail --reference > docs/reference.md` from the game's type registry and
its prefab files; a test fails when the committed page differs, so regenerate it after changing a component's
fields or a prefab.

## Scene files

`assets/build.json` lists the scenes in build order: `{"scenes": ["scenes/boot.json", "scenes/level1.json", ...]}`.
Scene 0 is the boot scene; scenes 1 to N are the levels, and a level's number is its index.

A scene file is `{"entities": [ENTITY, ...]}` (an optional `"name"` beside it is ignored). An ENTITY is

```json
{"name": "Player", "tag": "Player", "active": true,
 "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
 "components": [{"type": "StickmanMovement", "startMovementSpeed": 8}],
 "children": [ENTITY, ...]}
```

- `name` may not contain `/`; `rotation` is Euler angles in degrees; every key is optional.
- A component is `{"type": NAME, "enabled": true, FIELD: VALUE, ...}`: NAME is the plain class name (the
  components below), FIELD one of its fields. An unknown type or field is a load error.
- A prefab instance is `{"prefab": "rival", "name": ..., "position": ..., "overrides": {...}, "components":
  [...], "children": [...]}`. `overrides` maps an entity path inside the prefab (`"."` is the instance root,
  `"Stickman/Body"` a child, also one inside a prefab the prefab instances) to
  `{"ComponentType": {FIELD: VALUE}, "entity": {"name": ..., "tag": ..., "active": ..., "position": ...}}`.
- References to entities and components are entity paths of names: from the scene root in a scene file
  (`"Rails/Middle"`), from the prefab's root inside a prefab file. A component reference may also be
  `{"entity": "Path", "component": "TypeName"}` to pick one of several components.
- A prefab file (`assets/prefabs/NAME.json`) holds one ENTITY, the template's root.
- Every fault is a load error that names the file, the entity by its path of names and the place in the
  file: `scenes/level6.json: Track/Booster1: component BoxColider: unknown, did you mean BoxCollider? (at
  /entities/9/children/6/components/0/type)`.
)";

// A bare `|` would end the table cell early: `a|b` comes out as `a\|b`. Other characters pass
// through unchanged.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out;
}

// `records` and `pending` are carried from call to call: the set remembers the record names
// already queued, the vector keeps them in the order they were found.
void WriteFields(std::ostream& out, const TypeInfo& info, std::set<std::string>& records,
                 std::vector<std::pair<std::string, const TypeInfo*>>& pending) {
  if (info.fieldDocs.empty()) {
    out << "No fields.\n";
  } else {
    out << "| field | type |\n|---|---|\n";
    for (const auto& [name, doc] : info.fieldDocs) {
      out << "| `" << name << "` | " << Escape(doc.type) << " |\n";
      // insert() reports true only for a new name, so a record used by several fields is queued
      // once, and records that refer to each other cannot queue forever.
      for (const auto& record : doc.records)
        if (records.insert(record.first).second) pending.push_back(record);
    }
  }
  if (!info.methods.empty()) {
    out << "\nButton methods:";
    for (const auto& [name, method] : info.methods) out << " `" << name << "`";
    out << "\n";
  }
}

// One line per entity of a prefab: its path and the components it carries, with the fields the prefab sets.
void WritePrefabEntity(std::ostream& out, const Json& entity, const std::string& path) {
  // Anything but an object gets no row, and nothing below it is visited.
  if (!entity.is_object()) return;
  std::string what;
  if (entity.contains("prefab") && entity["prefab"].is_string())
    what = "instance of `" + entity["prefab"].get<std::string>() + "`";
  if (const auto components = entity.find("components"); components != entity.end() && components->is_array())
    for (const Json& c : *components) {
      // The tests run left to right, so `type` is read only from an object that has it; a
      // malformed component is left out of the row.
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
      std::string fields;
      // Only `type` is skipped, so `enabled` is listed when the prefab sets it. `{"type":
      // "StickmanMovement", "startMovementSpeed": 8}` becomes `StickmanMovement
      // (startMovementSpeed)`.
      for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "type") fields += (fields.empty() ? "" : ", ") + it.key();
      what += (what.empty() ? "" : "; ") + c["type"].get<std::string>() +
              (fields.empty() ? "" : " (" + fields + ")");
    }
  out << "| `" << Escape(path) << "` | "
      << (entity.contains("tag") && entity["tag"].is_string() ? entity["tag"].get<std::string>() : "")
      << " | " << Escape(what) << " |\n";
  // The root's "." is dropped from its children's paths: "." leads to `Stickman`, then
  // `Stickman/Body`, the form that `overrides` keys take. A nested instance is not opened here; it
  // shows its own row and the children written beside it.
  if (const auto children = entity.find("children"); children != entity.end() && children->is_array())
    for (const Json& child : *children)
      WritePrefabEntity(
          out, child, (path == "." ? "" : path + "/") + (child.is_object() ? child.value("name", "?") : "?"));
}

}  // namespace

// The registry must be filled before this call, as main does at startup; `assets` is used for the
// prefab section alone.
std::string ReferencePage::Write(AssetDatabase& assets) {
  std::ostringstream out;
  out << kSceneFormat;

  const TypeRegistry& registry = TypeRegistry::Instance();
  out << "\n## Components\n\n"
      << "Every component type a scene may name, with the fields a scene may set. An entity path is written "
         "from\n"
      << "the scene root (or the prefab's root inside a prefab).\n";
  std::set<std::string> records;
  std::vector<std::pair<std::string, const TypeInfo*>> pending;
  for (const std::string& name : registry.Names()) {
    const TypeInfo* info = registry.Find(name);
    // Names without a `create` get no section.
    if (!info || !info->create) continue;
    out << "\n### " << name << "\n\n";
    WriteFields(out, *info, records, pending);
  }

  out << "\n## Definition files\n\nFiles that components name rather than hold: an Animator's `controller` "
         "names a file in\n"
      << "`animators/`, a ParticleSystem's `effect` one in `particles/`.\n";
  out << "\n### " << AnimatorController::kAssetFolder << "/NAME.json\n\n";
  WriteFields(out, StructInfo<AnimatorController>(), records, pending);
  out << "\n### " << ParticleEffect::kAssetFolder << "/NAME.json\n\n";
  WriteFields(out, StructInfo<ParticleEffect>(), records, pending);

  out << "\n## Records\n\nObjects that fields above are written with, field by field.\n";
  // Records may hold records: list them as they are found, in a fixed order.
  for (size_t i = 0; i < pending.size(); ++i) {
    out << "\n### " << pending[i].first << "\n\n";
    // This call may append to `pending`, which is why the loop goes by index and asks for the size
    // each time: with two records queued, a new one found in the first makes the loop run to a
    // third. The TypeInfo is reached through a pointer, so it stays valid when the vector
    // reallocates.
    WriteFields(out, *pending[i].second, records, pending);
  }

  out << "\n## Prefabs\n\nEach prefab's entities by path, their tags, and their components with the fields "
         "the prefab sets.\n"
      << "A level's overrides reach these paths.\n";
  for (const std::string& name : assets.PrefabNames()) {
    out << "\n### " << name << "\n\n";
    // Caught per prefab, so one that fails to load costs only its own section.
    try {
      // Loaded before the table header is written, so a failure leaves the message without an
      // empty table above it.
      const PrefabAsset& prefab = assets.Prefab(name);
      out << "| entity | tag | components |\n|---|---|---|\n";
      WritePrefabEntity(out, prefab.root, ".");
    } catch (const LoadError& e) {
      out << "Does not load: " << e.what() << "\n";
    }
  }
  return out.str();
}

}  // namespace sr
