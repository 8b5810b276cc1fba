#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// The one way the tests run a program: the game binary (RunGame) or a tool beside it (RunProgram), without
// a shell, with both outputs collected through pipes and a deadline after which it is killed.
namespace sr::test {

// How a run ended and what it wrote.
struct GameOutcome {
  int status = -1;         // the exit status, or 128 + the signal; -1 when it could not be started
  bool signalled = false;  // it ended by a signal (a crash, or the kill at the deadline)
  bool timedOut = false;   // it was still running at the deadline and was killed
  std::string out;
  std::string err;
  std::string Output() const { return out + err; }
};

struct RunOptions {
  std::vector<std::string> prefix;  // a program that then runs the game, such as setpriv or env
  int deadlineSeconds = 200;        // below ctest's 300 s, so that a hang is reported as one
  std::string stdoutFile = {};      // where the standard output goes instead of `out` (/dev/full)
};

// Runs argv[0] (a path) with the rest as its arguments; stdin is /dev/null. Each output keeps its first
// 4 MiB: more than that is a fault of its own, and the start says what went wrong.
GameOutcome RunProgram(std::vector<std::string> argv, int deadlineSeconds = RunOptions{}.deadlineSeconds,
                       const std::string& stdoutFile = {});

// Runs the game binary with these arguments.
GameOutcome RunGame(std::vector<std::string> args, const RunOptions& options = {});

// Starts the game binary with its outputs thrown away and returns at once; WaitForGame collects it.
pid_t StartQuietGame(std::vector<std::string> args);
GameOutcome WaitForGame(pid_t pid);

}  // namespace sr::test
