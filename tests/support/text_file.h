#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace sr::test {

// Whole-file text for tests that prepare or inspect files on disk.
inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace sr::test
