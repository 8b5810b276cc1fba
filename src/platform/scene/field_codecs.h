#pragma once
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/object.h"
#include "platform/io/load_limits.h"
#include "platform/scene/load_error.h"
#include "platform/scene/reflection.h"
#include "platform/scene/type_registry.h"

// Reading scene fields from JSON: the field context, one codec per kind of field, the builder that Reflect
// functions fill, and the registration of a component type. Included by the .cpp files that define Reflect
// and by the loaders, never by component headers.

namespace sr {

class Entity;
class Scene;
class AssetDatabase;

// What one load keeps of its files' text and array items, prefab instances included: each instance of a
// prefab holds its own copy, so files within every limit could still multiply past any memory.
struct LoadBudget {
  std::string file;  // the scene or prefab the load began with, for the message
  std::size_t spent = 0;
};

// Where a value being read sits: file, JSON pointer, and how references resolve.
struct FieldContext {
  std::string file;
  std::string path;
  Entity* root = nullptr;  // references are relative to this entity (inside a prefab); null: scene paths
  Scene* scene = nullptr;
  AssetDatabase* assets = nullptr;
  std::vector<std::function<void()>>* deferred = nullptr;  // reference fix-ups, run once every entity exists
  std::string entity;  // the path of names of the entity being read ("Track/Booster1"), for messages
  LoadBudget* budget = nullptr;  // the load's, shared by every context of it; none outside a load

  [[noreturn]] void Fail(const std::string& message) const { throw LoadError(file, path, message, entity); }
  FieldContext Child(const std::string& key) const {
    FieldContext c = *this;
    c.path += "/" + key;
    return c;
  }
  FieldContext Child(size_t index) const { return Child(std::to_string(index)); }
  // The entity at a reference path; fails with a clear message when there is none.
  Entity* Resolve(const std::string& refPath) const;
  // Keeps a fix-up that holds a copy of this context and `heldBytes` of the reference it resolves.
  void Defer(std::function<void()> fixup, std::size_t heldBytes = 0) const;
  // Counts `bytes` more that the load keeps; past load_limits::kMaxLoadBytes the load fails here, naming
  // this file and place and the file the load began with.
  void Spend(std::size_t bytes) const;
};

// Reads one field value from JSON. Specialised below for the kinds of field the scenes use.
template <class T, class Enable = void>
struct FieldCodec;

// How a field of type F is written in a data file, in words; specialised beside the codecs below.
template <class F, class Enable = void>
struct FieldDescription;

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class F, class C>
  TypeBuilder& Field(const char* name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields[name] = [member](void* object, const Json& j, const FieldContext& ctx) {
      FieldCodec<F>::Read(static_cast<T*>(object)->*member, j, ctx);
    };
    Describe<F>(name);
    return *this;
  }
  // A field whose value must also pass a check: `check(value)` returns null for a good value, otherwise what
  // is wrong with it, and the load fails there; `check(value, ctx)` fails through ctx itself.
  template <class F, class C, class Check>
  TypeBuilder& Field(const char* name, F C::*member, Check check) {
    static_assert(std::is_base_of_v<C, T>);
    info_.fields[name] = [member, check](void* object, const Json& j, const FieldContext& ctx) {
      F& field = static_cast<T*>(object)->*member;
      FieldCodec<F>::Read(field, j, ctx);
      if constexpr (std::is_invocable_v<Check, const F&, const FieldContext&>) {
        check(field, ctx);
      } else if (const char* problem = check(field)) {
        ctx.Fail(problem);
      }
    };
    Describe<F>(name);
    return *this;
  }
  template <class C>
  TypeBuilder& Method(const char* name, void (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>);
    info_.methods[name] = [method](Component* c) { (static_cast<T*>(c)->*method)(); };
    return *this;
  }

 private:
  template <class F>
  void Describe(const char* name) {
    FieldDoc& doc = info_.fieldDocs[name];
    doc.records.clear();
    doc.type = FieldDescription<F>::Text(doc.records);
  }
  TypeInfo& info_;
};

template <class T>
concept Reflectable = requires(TypeBuilder<T>& b) {
  T::Reflect(b);
};

// Reflection of a plain record or a component class, built once.
template <class T>
const TypeInfo& StructInfo() {
  static const TypeInfo info = [] {
    TypeInfo i;
    if constexpr (Reflectable<T>) {
      TypeBuilder<T> b(i);
      T::Reflect(b);
    }
    return i;
  }();
  return info;
}

// The registered component type a data file names; an unknown name, or the qualified spelling of a known one,
// fails at `ctx` (the latter saying which spelling to write).
const TypeInfo& ComponentTypeFor(const std::string& name, const FieldContext& ctx);

// Reads every key of a JSON object into the fields of `object`; unknown keys are errors.
void ReadFields(const TypeInfo& info, void* object, const Json& j, const FieldContext& ctx,
                const std::vector<std::string>& skipKeys = {});

template <class T>
void ReadStruct(T& object, const Json& j, const FieldContext& ctx) {
  ReadFields(StructInfo<T>(), &object, j, ctx);
}
template <class T>
void ReadStruct(T& object, const Json& j, const std::string& file, const std::string& path);

template <class T>
void TypeRegistry::RegisterComponent(const char* name) {
  if (byType_.count(std::type_index(typeid(T)))) return;
  auto info = std::make_unique<TypeInfo>(StructInfo<T>());
  // Data files use the plain class name ("Canvas"), one spelling per type; the qualified one ("sr::Canvas")
  // is kept only to tell a file that uses it which spelling to write.
  std::string qualified = name;
  auto colon = qualified.rfind("::");
  info->name = colon == std::string::npos ? qualified : qualified.substr(colon + 2);
  if (colon != std::string::npos) qualifiedNames_[qualified] = info->name;
  info->create = [] { return std::unique_ptr<Component>(new T()); };
  info->cast = [](Component* c) -> void* { return static_cast<void*>(static_cast<T*>(c)); };
  byType_[std::type_index(typeid(T))] = info.get();
  byName_[info->name] = std::move(info);
}

// Fails unless low <= value <= high, naming the range.
void RequireWithin(double value, double low, double high, const FieldContext& ctx);

template <>
struct FieldCodec<bool> {
  static void Read(bool& out, const Json& j, const FieldContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false");
    out = j.get<bool>();
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(T& out, const Json& j, const FieldContext& ctx) {
    if (j.is_number_integer()) {
      auto v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<T>::min()) ||
          v > static_cast<long long>(std::numeric_limits<T>::max()))
        ctx.Fail("integer out of range");
      out = static_cast<T>(v);
      return;
    }
    if (j.is_number_unsigned()) ctx.Fail("integer out of range");
    if (j.is_number_float()) {
      double d = j.get<double>();
      if (!std::isfinite(d) || d != std::floor(d)) ctx.Fail("expected a whole number");
      if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
          d > static_cast<double>(std::numeric_limits<T>::max()))
        ctx.Fail("integer out of range");
      out = static_cast<T>(d);
      return;
    }
    ctx.Fail("expected a whole number");
  }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(T& out, const Json& j, const FieldContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number");
    double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > load_limits::kMaxFieldNumber)
      ctx.Fail("number is not finite or too large");
    out = static_cast<T>(d);
  }
};

template <>
struct FieldCodec<std::string> {
  static void Read(std::string& out, const Json& j, const FieldContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string");
    ctx.Spend(j.get_ref<const std::string&>().size());
    out = j.get<std::string>();
  }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  static void Read(glm::vec<N, float, glm::defaultp>& out, const Json& j, const FieldContext& ctx) {
    if (!j.is_array() || j.size() != N) ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    for (glm::length_t i = 0; i < N; ++i)
      FieldCodec<float>::Read(out[i], j[static_cast<size_t>(i)], ctx.Child(i));
  }
};

// Rotations are written as Euler angles in degrees [x, y, z].
glm::quat ReadRotation(const Json& j, const FieldContext& ctx);
template <>
struct FieldCodec<glm::quat> {
  static void Read(glm::quat& out, const Json& j, const FieldContext& ctx) { out = ReadRotation(j, ctx); }
};

// "A, B, C": the member names of an enumeration, for its load errors and its reference page.
template <class E>
std::string EnumNameList() {
  std::string names;
  for (size_t i = 0; i < std::size(EnumNames<E>::names); ++i)
    names += std::string(i ? ", " : "") + EnumNames<E>::names[i];
  return names;
}

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(E& out, const Json& j, const FieldContext& ctx) {
    if constexpr (EnumNames<E>::defined) {
      constexpr auto count = std::size(EnumNames<E>::names);
      if (j.is_string()) {
        for (size_t i = 0; i < count; ++i)
          if (j.get<std::string>() == EnumNames<E>::names[i]) {
            out = static_cast<E>(i);
            return;
          }
        ctx.Fail("unknown value \"" + j.get<std::string>() + "\" (expected one of " + EnumNameList<E>() +
                 ")");
      }
    }
    if (!j.is_number_integer()) ctx.Fail("expected an enumeration member");
    out = static_cast<E>(j.get<int>());
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(std::vector<T>& out, const Json& j, const FieldContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    if (j.size() > load_limits::kMaxArrayItems)
      ctx.Fail("more than " + std::to_string(load_limits::kMaxArrayItems) + " items");
    ctx.Spend(j.size() * sizeof(T));
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(out[i], j[i], ctx.Child(i));
  }
};

template <>
struct FieldCodec<Ref<Entity>> {
  static void Read(Ref<Entity>& out, const Json& j, const FieldContext& ctx);
};

// A reference to a component: "Path/To/Entity" (the first component of the field's type there), or
// {"entity": "Path", "component": "TypeName"}. `wanted` names the field's type in messages.
Component* ResolveComponentRef(const Json& j, const FieldContext& ctx,
                               const std::function<bool(Component*)>& fits, const std::string& wanted);
// The paths of every entity below `root`, relative to it (as override keys and prefab references name them).
std::vector<std::string> PathsBelow(Entity& root);
// " (it has A, B and C)": the components of an entity, for a message about one it lacks.
std::string WhatItHas(const Entity& entity);
// The name a designer knows a type by: its registered name, or the plain class name of an interface.
std::string ReadableTypeName(std::type_index type);

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void Read(Ref<C>& out, const Json& j, const FieldContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return;
    }
    if (!j.is_string() && !j.is_object()) ctx.Fail("expected a reference path");
    // A reference holds names only: nothing nested is kept for the deferred look-up.
    std::size_t names = j.is_string() ? j.get_ref<const std::string&>().size() : 0;
    if (j.is_object())
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) ctx.Child(it.key()).Fail("expected a name");
        names += it.key().size() + it.value().get_ref<const std::string&>().size();
      }
    Ref<C>* target = &out;
    ctx.Defer(
        [target, j, ctx] {
          Component* c = ResolveComponentRef(
              j, ctx, [](Component* c) { return dynamic_cast<C*>(c) != nullptr; },
              ReadableTypeName(std::type_index(typeid(C))));
          *target = Ref<C>(dynamic_cast<C*>(c));
        },
        names);
  }
};

template <>
struct FieldCodec<PrefabRef> {
  static void Read(PrefabRef& out, const Json& j, const FieldContext& ctx);
};
const PrefabAsset& LoadPrefabFor(const std::string& name, const FieldContext& ctx);

template <class T>
T& LoadAssetFor(const std::string& name, const FieldContext& ctx);
template <class T>
struct FieldCodec<AssetRef<T>> {
  static void Read(AssetRef<T>& out, const Json& j, const FieldContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected an asset name");
    ctx.Spend(j.get_ref<const std::string&>().size());
    out.name = j.get<std::string>();
    out.asset = &LoadAssetFor<T>(out.name, ctx);
  }
};

// Plain records with a Reflect function are read field by field.
template <class T>
struct FieldCodec<T, std::enable_if_t<Reflectable<T> && !std::is_base_of_v<Component, T>>> {
  static void Read(T& out, const Json& j, const FieldContext& ctx) { ReadStruct(out, j, ctx); }
};

// ---- field descriptions for the reference page ----
using FieldRecords = std::vector<std::pair<std::string, const TypeInfo*>>;

template <>
struct FieldDescription<bool> {
  static std::string Text(FieldRecords&) { return "true or false"; }
};
template <class T>
struct FieldDescription<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string Text(FieldRecords&) { return "whole number"; }
};
template <class T>
struct FieldDescription<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string Text(FieldRecords&) { return "number"; }
};
template <>
struct FieldDescription<std::string> {
  static std::string Text(FieldRecords&) { return "text"; }
};
template <glm::length_t N>
struct FieldDescription<glm::vec<N, float, glm::defaultp>> {
  static std::string Text(FieldRecords&) { return N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]"; }
};
template <>
struct FieldDescription<glm::quat> {
  static std::string Text(FieldRecords&) { return "rotation [x, y, z] in degrees"; }
};
template <class E>
struct FieldDescription<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Text(FieldRecords&) {
    if constexpr (EnumNames<E>::defined) {
      return "one of " + EnumNameList<E>();
    } else {
      return "enumeration member (a number)";
    }
  }
};
template <class T>
struct FieldDescription<std::vector<T>> {
  static std::string Text(FieldRecords& records) { return "array of " + FieldDescription<T>::Text(records); }
};
template <>
struct FieldDescription<Ref<Entity>> {
  static std::string Text(FieldRecords&) { return "entity path"; }
};
template <class C>
struct FieldDescription<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static std::string Text(FieldRecords&) {
    return "reference to " + ReadableTypeName(std::type_index(typeid(C))) + " (entity path)";
  }
};
template <>
struct FieldDescription<PrefabRef> {
  static std::string Text(FieldRecords&) { return "prefab name"; }
};
template <class T>
struct FieldDescription<AssetRef<T>> {
  static std::string Text(FieldRecords&) { return std::string("name of a file in ") + T::kAssetFolder + "/"; }
};
template <class T>
struct FieldDescription<T, std::enable_if_t<Reflectable<T> && !std::is_base_of_v<Component, T>>> {
  static std::string Text(FieldRecords& records) {
    std::string name = ReadableTypeName(std::type_index(typeid(T)));
    records.emplace_back(name, &StructInfo<T>());
    return name + " (object)";
  }
};

}  // namespace sr

// Asset loading needs the codecs above; kept in its own header so that engine.h stays free of JSON.
#include "platform/scene/asset_database.h"
