#pragma once
#include <functional>
#include <string>
#include <vector>

namespace sr {

// Starts the program for an argument vector (argv[0] is the program). The default one runs the system's
// address handler detached; tests and headless runs put in their own.
using UrlLauncher = std::function<void(const std::vector<std::string>& argv)>;

// Opens a web or mail address with the system's handler ("xdg-open URL", no shell in between).
// Only http:, https: and mailto: addresses are opened; anything else (the empty address too) writes a
// warning and does nothing. Returns whether the address was handed to the launcher.
bool OpenURL(const std::string& url);

// True for the addresses OpenURL hands on.
bool IsOpenableUrl(const std::string& url);

// Replaces the launcher; returns the previous one. An empty launcher restores the default.
UrlLauncher SetUrlLauncher(UrlLauncher launcher);

// The default launcher: forks twice so that the handler is reaped at once and never becomes a zombie
// of the game, then execvp's argv[0] from the detached grandchild.
void LaunchDetached(const std::vector<std::string>& argv);

}  // namespace sr
