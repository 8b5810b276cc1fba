#pragma once
#include <functional>

#include "app/command_line.h"

namespace sr {

// Runs what the command line asks for and returns the exit status:
// 0 for a normal end, 1 for a failed validation or a developer command that saved nothing, 2 for bad usage or
// a file that cannot be used.
int RunApp(const CommandLine& options);

// The last guard of main: an exception that escapes `run` becomes a message on stderr and exit status 2.
int RunGuarded(const std::function<int()>& run);

// One-shot commands.
int RunAnalyticsDump(const CommandLine& options);
int RunDemoList(const CommandLine& options);
int RunValidate(const CommandLine& options);
int RunMakeLevels(const CommandLine& options);
int RunDeveloperCommand(const CommandLine& options);

}  // namespace sr
