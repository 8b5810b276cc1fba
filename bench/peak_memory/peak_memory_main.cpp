// Runs a program, its output thrown away, and prints its peak resident memory in KiB, for the benchmark's
// memory figure.
//   stickrail_peak_memory PROGRAM [ARGS...]
// A process's peak as the kernel counts it (ru_maxrss) starts from the memory of the process it was forked
// from: a child of the benchmark would carry the benchmark's own high-water mark, so the figure would grow
// with whatever benchmarks ran before it. This small program starts from almost nothing, so the child it
// forks carries only this program's few pages, the same every time.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: stickrail_peak_memory PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0) dup2(nowhere, STDOUT_FILENO);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 2;
  std::printf("%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
