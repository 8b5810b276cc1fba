#include "platform/os/url_opener.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <utility>

#include "platform/log/log.h"

namespace sr {

namespace {

UrlLauncher& CurrentLauncher() {
  static UrlLauncher launcher = LaunchDetached;
  return launcher;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool IsOpenableUrl(const std::string& url) {
  return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") ||
         StartsWithNoCase(url, "mailto:");
}

bool OpenURL(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    Log::Warning("Not opening \"" + url + "\": only http, https and mailto addresses can be opened");
    return false;
  }
  // The address is one argument of its own: whatever it contains reaches no shell.
  CurrentLauncher()({"xdg-open", url});
  return true;
}

UrlLauncher SetUrlLauncher(UrlLauncher launcher) {
  UrlLauncher previous = std::move(CurrentLauncher());
  CurrentLauncher() = launcher ? std::move(launcher) : UrlLauncher(LaunchDetached);
  return previous;
}

void LaunchDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return;
  // Everything the children need is built before forking; after fork only exec and _exit are used.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t child = fork();
  if (child < 0) {
    Log::Warning("Could not start " + argv[0] + " (fork failed)");
    return;
  }
  if (child == 0) {
    setsid();
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(args[0], args.data());
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  // The middle child exits straight away, so this wait is short; the grandchild is adopted by init.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Log::Warning("Could not start " + argv[0]);
}

}  // namespace sr
