#pragma once
#include "app/command_line.h"

namespace sr {

// Runs what the command line asks for and returns the exit status:
// 0 for a normal end, 1 for a failed validation, 2 for bad usage or a file that cannot be used.
int RunApp(const CommandLine& options);

// One-shot commands.
int RunAnalyticsDump(const CommandLine& options);
int RunDemoList(const CommandLine& options);
int RunValidate(const CommandLine& options);
int RunDeveloperCommand(const CommandLine& options);

}  // namespace sr
