#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace sr {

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

// Every component type a scene file may name. Filled explicitly at start-up, one registration function per
// layer (RegisterPlatformComponents, RegisterGameComponents), so nothing depends on static initialisation.
class TypeRegistry {
 public:
  static TypeRegistry& Instance();
  // Registers T under its plain class name; registering a type twice keeps the first.
  template <class T>
  void RegisterComponent(const char* name);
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
};

}  // namespace sr
