/*
 * Turns parsed scene and prefab JSON into entities. Load and Instantiate each set up a byte
 * budget, a list of fixups and a Builder, then call Build, which recurses through children and
 * prefabs. References are not resolved while entities are being made: field readers queue fixups,
 * which run in order once the whole tree exists. All building happens between BeginConstruction
 * and EndConstruction, and a failure in between destroys the batch's entities before the error is
 * rethrown.
 */
#include "platform/scene/scene_loader.h"

#include "platform/core/closest_name.h"
#include "platform/io/load_limits.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace sr {

namespace {

using load_limits::kMaxPrefabDepth;

// Levels above an entity made under `parent`: 0 at the top of a scene.
int DepthBelow(const Entity* parent) {
  // A null parent gives 0, a scene root as parent gives 1, a child of that root gives 2.
  int depth = 0;
  for (const Entity* e = parent; e; e = e->Parent()) ++depth;
  return depth;
}

// An override key is an entity path ("MainMenu/Subtitle"); in the JSON pointer of an error it is one token.
std::string PointerToken(const std::string& key) {
  // Each source character is mapped once, so the "~" of an escape just written is not escaped
  // again: "A/B~C" becomes "A~1B~0C".
  std::string token;
  for (char c : key) token += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return token;
}

// Where an entity described by `desc` will sit, by names, before it exists: for messages about it.
std::string EntityPathOf(const Entity* parent, const Json& desc) {
  // Falls back from the name to the prefab in parentheses, then to "?": {"prefab": "rival"} under
  // an entity at "Level" gives "Level/(rival)".
  std::string name = "?";
  if (desc.is_object()) {
    if (auto n = desc.find("name"); n != desc.end() && n->is_string())
      name = n->get<std::string>();
    else if (auto p = desc.find("prefab"); p != desc.end() && p->is_string())
      name = "(" + p->get<std::string>() + ")";
  }
  return parent ? parent->Path() + "/" + name : name;
}

// Makes the entities of one load and records each in created_, parents before their children,
// which Abort relies on.
class Builder {
 public:
  Builder(Engine& engine, Scene& scene) : engine_(engine), scene_(scene) {}

  // `depth` counts prefabs nested in prefabs, not hierarchy levels: children receive it unchanged
  // and only entering a prefab adds one. Hierarchy levels are measured by DepthBelow.
  Entity& Build(const Json& desc, const FieldContext& parentCtx, Entity* parent, int depth) {
    FieldContext ctx = parentCtx;
    ctx.entity = EntityPathOf(parent, desc);
    if (!desc.is_object()) ctx.Fail("expected an entity object");
    static const std::vector<std::string> keys = {"name",  "tag",        "active",   "position", "rotation",
                                                  "scale", "components", "children", "prefab",   "overrides"};
    for (auto it = desc.begin(); it != desc.end(); ++it)
      if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
        ctx.Child(it.key()).Fail("unknown entity key \"" + it.key() + "\"");

    Entity* entity = nullptr;
    // Order decides which value wins: the prefab is built first, then the instance's header and
    // overrides are written over it, and last its own components and children are added to those
    // the prefab brought.
    if (desc.contains("prefab")) {
      const Json& p = desc["prefab"];
      if (!p.is_string()) ctx.Child("prefab").Fail("expected a prefab name");
      // This also ends the recursion when a prefab instances itself, directly or through others.
      if (depth >= kMaxPrefabDepth) ctx.Child("prefab").Fail("prefabs nest too deeply");
      const PrefabAsset& prefab = LoadPrefabFor(p.get<std::string>(), ctx.Child("prefab"));
      // The prefab's content gets a fresh context, so errors name the prefab's file and paths do
      // not resolve from the surrounding file's root. The fixup list and the budget stay shared,
      // because the prefab is part of the same load.
      FieldContext prefabCtx;
      prefabCtx.file = prefab.file;
      prefabCtx.scene = &scene_;
      prefabCtx.assets = &engine_.Assets();
      prefabCtx.deferred = ctx.deferred;
      prefabCtx.budget = ctx.budget;
      prefabCtx.root = nullptr;  // set once the root exists
      entity = &BuildPrefabRoot(prefab.root, prefabCtx, parent, depth + 1);
      ApplyHeader(*entity, desc, ctx);
      ctx.entity = entity->Path();
      // Read with ctx rather than prefabCtx, so that references in overrides resolve from the file
      // that writes them.
      if (desc.contains("overrides")) ApplyOverrides(*entity, desc["overrides"], ctx.Child("overrides"));
    } else {
      // Checked before each entity is made; a failure undoes the whole load.
      if (DepthBelow(parent) >= load_limits::kMaxEntityDepth)
        ctx.Fail("entities nest deeper than " + std::to_string(load_limits::kMaxEntityDepth) + " levels");
      // Prefab roots and their descendants reach this branch too, so the limit covers everything
      // the load makes, not just the entities written in one file.
      if (created_.size() >= static_cast<size_t>(load_limits::kMaxEntitiesPerLoad))
        ctx.Fail("more than " + std::to_string(load_limits::kMaxEntitiesPerLoad) + " entities in one load");
      entity = &engine_.CreateEntity("Entity", parent, &scene_);
      // Recorded before anything else can fail, so that Abort finds the entity if its header is
      // faulty.
      created_.push_back(entity);
      ApplyHeader(*entity, desc, ctx);
      ctx.entity = entity->Path();
      if (desc.contains("overrides")) ctx.Child("overrides").Fail("overrides need a prefab");
    }
    if (desc.contains("components")) AddComponents(*entity, desc["components"], ctx.Child("components"));
    if (desc.contains("children")) {
      const Json& children = desc["children"];
      if (!children.is_array()) ctx.Child("children").Fail("expected an array of entities");
      for (size_t i = 0; i < children.size(); ++i)
        Build(children[i], ctx.Child("children").Child(i), entity, depth);
    }
    return *entity;
  }

  std::vector<Entity*>& Created() { return created_; }

 private:
  // The prefab root is built with references relative to itself.
  Entity& BuildPrefabRoot(const Json& desc, FieldContext ctx, Entity* parent, int depth) {
    if (!desc.is_object()) ctx.Fail("expected an entity object");
    // Two steps so that the context can point at the root before its content is read.
    Json shell = desc;
    // What stays in the shell is the header and, for a variant, the prefab name. Components and
    // children are held back because their references need ctx.root.
    Json components = shell.contains("components") ? shell["components"] : Json::array();
    Json children = shell.contains("children") ? shell["children"] : Json::array();
    // A variant (a root that instances another prefab) resolves its overrides from its own root as well.
    Json overrides = shell.contains("prefab") && shell.contains("overrides") ? shell["overrides"] : Json();
    shell.erase("components");
    shell.erase("children");
    // Overrides on a root without a prefab stay in the shell, so that Build rejects them.
    if (!overrides.is_null()) shell.erase("overrides");
    // For a variant this call enters the base prefab, so the root returned already carries the
    // base's components and children.
    Entity& root = Build(shell, ctx, parent, depth);
    // Queued references keep a copy of the context, so the root must be set before any field of
    // the content is read.
    ctx.root = &root;
    ctx.entity = root.Path();
    if (!overrides.is_null()) ApplyOverrides(root, overrides, ctx.Child("overrides"));
    AddComponents(root, components, ctx.Child("components"));
    if (!children.is_array()) ctx.Child("children").Fail("expected an array of entities");
    for (size_t i = 0; i < children.size(); ++i)
      Build(children[i], ctx.Child("children").Child(i), &root, depth);
    return root;
  }

  // Keys that are absent leave the entity as it is. That lets the same code serve a new entity, an
  // instance on top of its prefab, and the "entity" part of an override.
  void ApplyHeader(Entity& e, const Json& desc, const FieldContext& ctx) {
    if (desc.contains("name")) {
      std::string name;
      FieldCodec<std::string>::Read(name, desc["name"], ctx.Child("name"));
      // Paths separate names with '/', so a name containing one could not be found by path.
      if (name.find('/') != std::string::npos) ctx.Child("name").Fail("entity names cannot contain '/'");
      e.SetName(name);
    }
    if (desc.contains("tag")) {
      std::string tag;
      FieldCodec<std::string>::Read(tag, desc["tag"], ctx.Child("tag"));
      e.SetTag(tag);
    }
    if (desc.contains("active")) {
      bool active = true;
      FieldCodec<bool>::Read(active, desc["active"], ctx.Child("active"));
      e.SetActive(active);  // no lifecycle runs while building
    }
    if (desc.contains("position")) {
      glm::vec3 p;
      FieldCodec<glm::vec3>::Read(p, desc["position"], ctx.Child("position"));
      e.SetLocalPosition(p);
    }
    if (desc.contains("rotation")) e.SetLocalRotation(ReadRotation(desc["rotation"], ctx.Child("rotation")));
    if (desc.contains("scale")) {
      glm::vec3 s;
      FieldCodec<glm::vec3>::Read(s, desc["scale"], ctx.Child("scale"));
      e.SetLocalScale(s);
    }
  }

  // Each component is attached to its entity before its fields are read, so an error in a field
  // leaves nothing outside the entity that Abort destroys.
  void AddComponents(Entity& e, const Json& list, const FieldContext& ctx) {
    if (!list.is_array()) ctx.Fail("expected an array of components");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& c = list[i];
      FieldContext cctx = ctx.Child(i);
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        cctx.Fail("a component needs a \"type\" name");
      const TypeInfo& info = ComponentTypeFor(c["type"].get<std::string>(), cctx.Child("type"));
      auto component = info.create();
      // ApplyOverrides and component references find a component by this name.
      component->SetTypeName(info.name);
      Component* raw = e.AddComponent(std::move(component));
      if (c.contains("enabled")) {
        bool enabled = true;
        FieldCodec<bool>::Read(enabled, c["enabled"], cctx.Child("enabled"));
        raw->SetEnabled(enabled);  // no lifecycle runs while building
      }
      // The two skipped keys were handled above; any other key must be a field of the type, or
      // ReadFields fails.
      ReadFields(info, info.cast(raw), c, cctx, {"type", "enabled"});
    }
  }

  // Changes only what is named and leaves the prefab's other values alone. A reference path given
  // here queues its fixup after the prefab's own, so it is the last to write the field.
  void ApplyOverrides(Entity& instance, const Json& overrides, const FieldContext& ctx) {
    if (!overrides.is_object()) ctx.Fail("expected {\"Child/Path\": {\"Component\": {...}}}");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      // Without the escape, the '/' in "MainMenu/Subtitle" would read as two levels of the JSON.
      FieldContext octx = ctx.Child(PointerToken(it.key()));
      octx.entity = instance.Path();
      Entity* target = instance.FindChild(it.key());
      if (!target)
        octx.Fail("the prefab has no entity \"" + it.key() + "\"" +
                  DidYouMeanOrChoices(it.key(), PathsBelow(instance), "it has"));
      octx.entity = target->Path();
      if (!it.value().is_object()) octx.Fail("expected {\"Component\": {...}}");
      for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
        FieldContext cctx = octx.Child(ct.key());
        if (ct.key() == "entity") {  // name, tag, active, position ... of the overridden entity
          ApplyHeader(*target, ct.value(), cctx);
          continue;
        }
        const TypeInfo& info = ComponentTypeFor(ct.key(), cctx);
        Component* component = nullptr;
        for (const auto& c : target->Components())
          if (c->TypeName() == info.name) {
            // When an entity has several components of one type, the first in its list takes the
            // override.
            component = c.get();
            break;
          }
        // An override can change a component but not add one; an instance adds its own through
        // "components".
        if (!component) cctx.Fail("entity \"" + it.key() + "\" has no " + ct.key() + WhatItHas(*target));
        ReadFields(info, info.cast(component), ct.value(), cctx);
      }
    }
  }

  Engine& engine_;
  Scene& scene_;
  std::vector<Entity*> created_;
};

// The state of one load. Contexts and fixups are used only while it is alive, since they point at
// its deferred list.
struct BuildBatch {
  Engine& engine;
  std::vector<std::function<void()>> deferred;
  Builder builder;
  BuildBatch(Engine& e, Scene& s) : engine(e), builder(e, s) {}

  void Abort() {
    // Nothing has run its lifecycle yet: remove every root that was made.
    std::vector<Entity*>& created = builder.Created();
    // Only the tops of the batch are destroyed: entities without a parent, or under one that
    // existed before. For created entities A, A/B and C, that is C and A, and B goes with A.
    // Walking backwards matters, because B's parent is read before A and its descendants are
    // destroyed.
    for (auto it = created.rbegin(); it != created.rend(); ++it)
      if (!(*it)->Parent() || std::find(created.begin(), created.end(), (*it)->Parent()) == created.end())
        engine.DestroyImmediate(*it);
  }
};

}  // namespace

void SceneLoader::Load(Engine& engine, Scene& scene, const nlohmann::json& doc, const std::string& file) {
  LoadBudget budget{file};
  FieldContext ctx;
  ctx.budget = &budget;
  ctx.file = file;
  ctx.scene = &scene;
  ctx.assets = &engine.Assets();
  // Faults in the outer shape are thrown before construction begins, so there is nothing to undo.
  if (!doc.is_object()) ctx.Fail("a scene is an object with \"entities\"");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "entities" && it.key() != "name") ctx.Child(it.key()).Fail("unknown scene key");
  if (!doc.contains("entities") || !doc["entities"].is_array())
    ctx.Child("entities").Fail("expected an array");

  engine.BeginConstruction();
  BuildBatch batch(engine, scene);
  ctx.deferred = &batch.deferred;
  std::vector<Entity*> roots;
  try {
    const Json& entities = doc["entities"];
    for (size_t i = 0; i < entities.size(); ++i)
      roots.push_back(&batch.builder.Build(entities[i], ctx.Child("entities").Child(i), nullptr, 0));
    // Runs after the last root, so an entity may refer to one written later in the file, and
    // inside the try, so a path that does not resolve undoes the load.
    for (auto& fixup : batch.deferred) fixup();
  } catch (...) {
    batch.Abort();
    // The empty list still pairs the call to BeginConstruction, with no roots to start.
    engine.EndConstruction({});
    throw;
  }
  // Outside the try: an error thrown from here on does not go through Abort.
  engine.EndConstruction(roots);
}

// Wraps the prefab in a one-key description, {"prefab": name}, so that an instance made at run
// time takes the same path through Build as one in a scene file. The levels above `parent` count
// towards the depth limit.
Entity& SceneLoader::Instantiate(Engine& engine, const PrefabAsset& prefab, Entity* parent, Scene& scene) {
  LoadBudget budget{prefab.file};
  FieldContext ctx;
  ctx.budget = &budget;
  ctx.file = prefab.file;
  ctx.scene = &scene;
  ctx.assets = &engine.Assets();
  engine.BeginConstruction();
  BuildBatch batch(engine, scene);
  ctx.deferred = &batch.deferred;
  Entity* root = nullptr;
  try {
    Json desc = Json::object();
    desc["prefab"] = prefab.name;
    root = &batch.builder.Build(desc, ctx, parent, 0);
    for (auto& fixup : batch.deferred) fixup();
  } catch (...) {
    batch.Abort();
    engine.EndConstruction({});
    throw;
  }
  engine.EndConstruction({root});
  return *root;
}

}  // namespace sr
