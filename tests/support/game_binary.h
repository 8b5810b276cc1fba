#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

// Runs the real game binary, as the tests through it do.
namespace sr::test {

struct Run {
  int status = -1;
  std::string out;
};

// Runs the game binary with a shell-free argument list and collects stdout (stderr goes to out too when
// asked).
inline Run RunGame(const std::string& args, bool withStderr = false) {
  std::string command = std::string(STICKRAIL_BINARY) + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
  Run run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline std::filesystem::path TempDir() { return MakeTempDir("stickrail-app-"); }

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace sr::test
