#pragma once

#include <cstddef>
#include <cstdint>

namespace sr {

// FNV-1a over 64-bit words: the fingerprint of what a file the build bakes was made from, and its
// checksum; quick enough for a megabyte in a browser. Not a defence against anyone, only against mistakes.
std::uint64_t Fingerprint(const void* data, std::size_t size);

}  // namespace sr
