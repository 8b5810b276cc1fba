#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace sr::test {

// How a run of the game binary ended and what it wrote.
struct GameOutcome {
  bool signalled = false;
  int status = -1;  // the exit status, or 128 + the signal
  std::string out;
  std::string err;
};

// Runs the game binary without a shell, behind `prefix` (a program that then runs it, such as setpriv), and
// collects both outputs through pipes (a file size limit does not apply to them).
GameOutcome RunGame(std::vector<std::string> args, const std::vector<std::string>& prefix = {});

// Starts the game binary with its outputs thrown away and returns at once; WaitForGame collects it.
pid_t StartQuietGame(std::vector<std::string> args);
GameOutcome WaitForGame(pid_t pid);

}  // namespace sr::test
