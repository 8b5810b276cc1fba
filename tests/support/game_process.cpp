/*
 * Runs programs for the tests with posix_spawn and turns their end into a GameOutcome. RunGame
 * puts the binary and any prefix before the arguments and hands over to RunProgram, which reads
 * both pipes until they end or the deadline passes, then reaps the child. StartQuietGame returns
 * without waiting, and its pid is to be passed to WaitForGame once.
 */
#include "support/game_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace sr::test {
namespace {

constexpr size_t kOutputKept = 4u << 20;

// The pointers lead into the strings of `args`, which must outlive the result and stay unchanged;
// the null ends the list as exec requires.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Leaves the outcome at its defaults, status -1, when there is no child to wait for. A SIGKILL
// gives 128 + 9 = 137.
void Reap(pid_t pid, GameOutcome& outcome) {
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid) return;
  outcome.signalled = WIFSIGNALED(status);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

// Blocks until the process ends, with no deadline of its own.
GameOutcome WaitForGame(pid_t pid) {
  GameOutcome outcome;
  Reap(pid, outcome);
  return outcome;
}

pid_t StartQuietGame(std::vector<std::string> args) {
  args.insert(args.begin(), STICKRAIL_BINARY);
  std::vector<char*> argv = Argv(args);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&quiet);
  return pid;
}

GameOutcome RunProgram(std::vector<std::string> args, int deadlineSeconds, const std::string& stdoutFile) {
  std::vector<char*> argv = Argv(args);
  int out[2], err[2];
  // Close-on-exec keeps the child from holding spare pipe ends; the copies made by dup2 as 1 and 2
  // do not carry the flag.
  if (pipe2(out, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes";
    return {};
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    ADD_FAILURE() << "no pipes";
    return {};
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  if (stdoutFile.empty())
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
  else
    posix_spawn_file_actions_addopen(&files, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, err[1], 2);
  pid_t pid = -1;
  // The "p" form searches PATH, so a prefix can be a bare name such as env.
  const int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  // The parent must drop its write ends, or the reads below would never see the end of the output.
  close(out[1]);
  close(err[1]);
  EXPECT_EQ(spawned, 0) << argv[0];

  GameOutcome outcome;
  // Both pipes at once, so that neither fills up while the other is read.
  std::string* texts[2] = {&outcome.out, &outcome.err};
  // The write end of `out` is closed in both processes when the output goes to a file: it ends at once.
  pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(deadlineSeconds);
  // `open` counts the pipes not yet ended; it starts at 0 after a failed spawn, which skips the
  // loop.
  for (int open = spawned == 0 ? 2 : 0; open > 0;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      outcome.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // A timeout or an interrupted poll goes round again, where the time left is worked out anew.
    if (poll(ends, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up may come without POLLIN; the read then returns 0 and the pipe is counted as
      // ended.
      if (ends[i].fd < 0 || !(ends[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(ends[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        // Past the limit the output is still read but dropped, so that the child does not block on
        // a full pipe.
        if (texts[i]->size() < kOutputKept) texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        // poll skips negative descriptors; the real one is still in `out` or `err` and is closed
        // below.
        ends[i].fd = -1;
        --open;
      }
    }
  }
  close(out[0]);
  close(err[0]);
  if (spawned == 0) Reap(pid, outcome);
  return outcome;
}

GameOutcome RunGame(std::vector<std::string> args, const RunOptions& options) {
  args.insert(args.begin(), STICKRAIL_BINARY);
  // Inserted second so that it lands in front: the prefix {"env", "A=1"} gives env A=1, the game,
  // then its arguments.
  args.insert(args.begin(), options.prefix.begin(), options.prefix.end());
  return RunProgram(std::move(args), options.deadlineSeconds, options.stdoutFile);
}

}  // namespace sr::test
