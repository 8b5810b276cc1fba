/*
 * Hashes a byte range eight bytes at a time, then the remainder singly: 12 bytes take one word and
 * four single steps.
 */
#include "platform/core/fingerprint.h"

#include <cstring>

namespace sr {

std::uint64_t Fingerprint(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t hash = 14695981039346656037ull;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    // Copying avoids an unaligned read.
    std::memcpy(&word, bytes + i, 8);
    hash = (hash ^ word) * 1099511628211ull;
  }
  for (; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

}  // namespace sr
