/*
 * Looks up reflected types by name and reads JSON values into their fields. ReadFields passes each
 * key to the reader registered for that field; a reader of entity references queues a fixup
 * through Defer, which calls Resolve once the entities exist. Errors go through the context's
 * Fail, which does not return, often with a list of names that could have been meant. Spend
 * charges text to a budget shared by the whole load.
 */
#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/closest_name.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"
#include "platform/scene/scene.h"

namespace sr {

// Built on first use, so it does not depend on the order of static initialisation.
TypeRegistry& TypeRegistry::Instance() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

std::string TypeRegistry::PlainSpelling(const std::string& name) const {
  auto it = qualifiedNames_.find(name);
  return it == qualifiedNames_.end() ? std::string() : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// In alphabetical order, since the map is sorted by name.
std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, info] : byName_) names.push_back(name);
  return names;
}

std::vector<std::string> PathsBelow(Entity& root) {
  std::vector<std::string> paths;
  // The prefix includes the slash: below a root at "Level/Rival", the entity "Level/Rival/Body" is
  // listed as "Body", the form FindChild takes.
  const std::string prefix = root.Path() + "/";
  detail::VisitDepthFirst(&root, [&](Entity* e) {
    if (e != &root) paths.push_back(e->Path().substr(prefix.size()));
  });
  return paths;
}

namespace {

// The paths a reference could have meant: from the prefab's root inside a prefab, else from the scene root.
std::vector<std::string> ReachablePaths(Entity* root, const Scene* scene) {
  std::vector<std::string> paths;
  if (root)
    paths = PathsBelow(*root);
  else if (scene)
    scene->ForEachEntity([&](Entity* e) { paths.push_back(e->Path()); });
  return paths;
}

}  // namespace

// A root takes precedence over the scene, so paths in a prefab file stay inside that instance. The
// result is not null, because a path that finds nothing ends in Fail.
Entity* FieldContext::Resolve(const std::string& refPath) const {
  Entity* e = nullptr;
  if (root) {
    e = root->FindChild(refPath);
  } else if (scene) {
    e = scene->Find(refPath);
  }
  if (!e)
    Fail("no entity at \"" + refPath + "\"" + (root ? " (inside " + root->Name() + ")" : "") +
         DidYouMean(refPath, ReachablePaths(root, scene)));
  return e;
}

// `heldBytes` is what the fixup keeps besides its copy of the context. For the path "Player" that
// is 6, and the lengths of the context's three strings are added to it.
void FieldContext::Defer(std::function<void()> fixup, std::size_t heldBytes) const {
  if (!deferred) Fail("references cannot be used here");
  // The copy of this context lives until the load's end, once for every reference of every instance.
  Spend(heldBytes + file.size() + path.size() + entity.size());
  deferred->push_back(std::move(fixup));
}

// The total grows over all files and instances of a load, because their contexts point at the same
// budget. A context without one is not charged, and a total exactly at the limit still passes.
void FieldContext::Spend(std::size_t bytes) const {
  if (!budget) return;
  budget->spent += bytes;
  if (budget->spent > load_limits::kMaxLoadBytes)
    Fail("more than " + std::to_string(load_limits::kMaxLoadBytes) +
         " bytes of text and array items in one load of " + budget->file + " (every prefab instance counts)");
}

// A type that is registered but cannot be created is not a component and fails here too.
const TypeInfo& ComponentTypeFor(const std::string& name, const FieldContext& ctx) {
  const TypeRegistry& registry = TypeRegistry::Instance();
  if (const TypeInfo* info = registry.Find(name); info && info->create) return *info;
  // The qualified spelling is recognised only to give a better message: "sr::Canvas" is refused
  // with advice to write "Canvas".
  if (std::string plain = registry.PlainSpelling(name); !plain.empty())
    ctx.Fail("write the component type \"" + name + "\" as \"" + plain + "\"");
  ctx.Fail("component " + name + ": unknown" + DidYouMean(name, registry.Names()));
}

// `object` must be the pointer that the type's `cast` returns, since the readers take it untyped.
// Fields the JSON does not mention keep their values, which is what lets an override set a single
// one.
void ReadFields(const TypeInfo& info, void* object, const Json& j, const FieldContext& ctx,
                const std::vector<std::string>& skipKeys) {
  if (!j.is_object()) ctx.Fail("expected an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find(skipKeys.begin(), skipKeys.end(), it.key()) != skipKeys.end()) continue;
    auto field = info.fields.find(it.key());
    FieldContext child = ctx.Child(it.key());
    if (field == info.fields.end()) {
      std::vector<std::string> names;
      for (const auto& [name, read] : info.fields) names.push_back(name);
      child.Fail("unknown field \"" + it.key() + "\"" + (info.name.empty() ? "" : " of " + info.name) +
                 DidYouMeanOrChoices(it.key(), names, "the fields are"));
    }
    field->second(object, it.value(), child);
  }
}

// Both bounds are allowed. NaN fails both comparisons and is therefore rejected.
void RequireWithin(double value, double low, double high, const FieldContext& ctx) {
  if (value >= low && value <= high) return;
  auto text = [](double v) {
    // Whole numbers are printed without a fraction, "10" rather than "10.0"; the size check keeps
    // the conversion to an integer in range.
    Json number = v == std::floor(v) && std::abs(v) < 1e15 ? Json(static_cast<long long>(v)) : Json(v);
    return number.dump();
  };
  ctx.Fail("expected a value from " + text(low) + " to " + text(high) + ", got " + text(value));
}

glm::quat ReadRotation(const Json& j, const FieldContext& ctx) {
  glm::vec3 euler;
  FieldCodec<glm::vec3>::Read(euler, j, ctx);
  return EulerDegrees(euler);
}

// Null clears the reference at once, while a path is only queued. The fixup keeps the address of
// `out`, so the field must not move or be destroyed before the load's fixups have run.
void FieldCodec<Ref<Entity>>::Read(Ref<Entity>& out, const Json& j, const FieldContext& ctx) {
  if (j.is_null()) {
    out.Reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a reference path");
  Ref<Entity>* target = &out;
  std::string path = j.get<std::string>();
  const std::size_t held = path.size();
  // The context is captured by value because the caller's copy is gone by then; a path that fails
  // is still reported at the place where it was written.
  ctx.Defer([target, path, ctx] { *target = Ref<Entity>(ctx.Resolve(path)); }, held);
}

std::string WhatItHas(const Entity& entity) {
  std::vector<std::string> present;
  for (const auto& c : entity.Components()) present.push_back(c->TypeName());
  if (present.empty()) return " (it has no components)";
  const std::string few = FewChoices(present);
  // When FewChoices returns nothing, the hint is left out.
  return few.empty() ? "" : " (it has " + few + ")";
}

// A registered type gives its plain name. Otherwise the compiler's name is demangled and cut after
// the last "::", or used as it is when demangling fails.
std::string ReadableTypeName(std::type_index type) {
  if (const TypeInfo* info = TypeRegistry::Instance().Find(type)) return info->name;
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  // The demangled buffer belongs to the caller and is already copied into `name`; freeing null
  // does nothing.
  std::free(demangled);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}

// Takes either a path or {"entity": path, "component": type}. It resolves the path immediately, so
// it finds only entities that already exist. The first component that passes `fits`, and has the
// given type if there is one, is returned.
Component* ResolveComponentRef(const Json& j, const FieldContext& ctx,
                               const std::function<bool(Component*)>& fits, const std::string& wanted) {
  std::string path, typeName;
  if (j.is_string()) {
    path = j.get<std::string>();
  } else {
    if (!j.contains("entity") || !j["entity"].is_string()) ctx.Fail("a component reference needs \"entity\"");
    path = j["entity"].get<std::string>();
    if (j.contains("component")) {
      if (!j["component"].is_string()) ctx.Fail("\"component\" must be a type name");
      typeName = j["component"].get<std::string>();
    }
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "entity" && it.key() != "component")
        ctx.Child(it.key()).Fail("unknown key in a reference");
  }
  // Checking the name first reports a misspelt type as unknown, instead of as missing from the
  // entity.
  if (!typeName.empty()) typeName = ComponentTypeFor(typeName, ctx).name;
  Entity* e = ctx.Resolve(path);
  for (const auto& c : e->Components())
    if ((typeName.empty() || c->TypeName() == typeName) && fits(c.get())) return c.get();
  ctx.Fail("entity \"" + path + "\" has no " + (typeName.empty() ? wanted : typeName) + WhatItHas(*e));
}

// A LoadError from the prefab is raised again through ctx, so the message gives both the place
// that names the prefab and the fault inside it.
const PrefabAsset& LoadPrefabFor(const std::string& name, const FieldContext& ctx) {
  if (!ctx.assets) ctx.Fail("prefabs cannot be used here");
  try {
    return ctx.assets->Prefab(name);
  } catch (const LoadError& e) {
    ctx.Fail(std::string("prefab \"") + name + "\": " + e.what());
  }
}

// Unlike an entity reference, the prefab is loaded at once, since it does not depend on the
// entities being built. The name is charged to the budget before it is copied.
void FieldCodec<PrefabRef>::Read(PrefabRef& out, const Json& j, const FieldContext& ctx) {
  if (j.is_null()) {
    out = {};
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a prefab name");
  ctx.Spend(j.get_ref<const std::string&>().size());
  out.name = j.get<std::string>();
  out.asset = &LoadPrefabFor(out.name, ctx);
}

}  // namespace sr
