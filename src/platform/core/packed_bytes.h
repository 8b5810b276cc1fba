#pragma once
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

namespace sr {

// Plain values packed one after another into bytes, in the machine's own order (little-endian on every
// machine the game runs on), for the files the build bakes and the game reads back.
struct ByteWriter {
  std::string bytes;
  template <class T>
  void Put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
};

// Reads what ByteWriter wrote; past the end it reads zeros and remembers that the file was short.
struct ByteReader {
  const std::string& bytes;
  std::size_t at = 0;
  bool shortFile = false;
  template <class T>
  T Get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (!Has(sizeof value)) return shortFile = true, value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return value;
  }
  bool Has(std::size_t count) const { return at <= bytes.size() && bytes.size() - at >= count; }
};

}  // namespace sr
