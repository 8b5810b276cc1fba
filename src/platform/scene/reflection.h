#pragma once
#include <iterator>
#include <string>

// What a reflected type needs in its header: the builder it declares its fields with, enumeration member
// names, and the field types that name other assets. No JSON here: field readers live in field_codecs.h,
// included only by the .cpp files that define Reflect.

namespace sr {

struct FieldContext;
struct PrefabAsset;
template <class T>
class TypeBuilder;

// Enumerations read from scene files by member name (or by number).
template <class E>
struct EnumNames {
  static constexpr bool defined = false;
};
template <class E>
std::string EnumName(E value) {
  constexpr auto count = std::size(EnumNames<E>::names);
  auto i = static_cast<size_t>(value);
  return i < count ? EnumNames<E>::names[i] : std::to_string(static_cast<long long>(value));
}

// Entity templates by prefab name.
struct PrefabRef {
  std::string name;
  const PrefabAsset* asset = nullptr;
  explicit operator bool() const { return asset != nullptr; }
};
// A configuration asset by name (assets/<T::kAssetFolder>/<name>.json), shared for the whole run.
template <class T>
struct AssetRef {
  std::string name;
  T* asset = nullptr;
  T* operator->() const { return asset; }
  T& operator*() const { return *asset; }
  explicit operator bool() const { return asset != nullptr; }
  friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.asset == b.asset; }
};
}  // namespace sr

// Names of an enumeration's members, in value order from 0.
#define SR_ENUM_NAMES(E, ...)                             \
  namespace sr {                                          \
  template <>                                             \
  struct EnumNames<E> {                                   \
    static constexpr bool defined = true;                 \
    static constexpr const char* names[] = {__VA_ARGS__}; \
  };                                                      \
  }
