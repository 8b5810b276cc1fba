#pragma once
#include <filesystem>
#include <string>

namespace sr::test {

// Writes an analytics store of a few thousand events under `dataDir` and then overwrites one of its inner
// pages, as a failing disk would; returns the damaged file's bytes.
std::string WriteDamagedAnalyticsStore(const std::filesystem::path& dataDir);

// The same store cut off at half its size, as a copy interrupted midway leaves it; returns what is left.
std::string WriteTruncatedAnalyticsStore(const std::filesystem::path& dataDir);

}  // namespace sr::test
