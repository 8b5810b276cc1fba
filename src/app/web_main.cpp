// The web build's entry point: the page loads this module and the game runs in its canvas.
#include <emscripten.h>

#include <iostream>
#include <string>

#include "app/web_host.h"
#include "game/game_components.h"
#include "platform/scene/type_registry.h"

// clang-format off
EM_JS(void, ShowOpenFailure, (const char* text), {
  if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(text));
});
// The page's address asks for developer mode as the desktop's --dev does: "index.html?dev".
EM_JS(int, PageAsksForDevMode, (), { return new URLSearchParams(location.search).has('dev') ? 1 : 0; });
// clang-format on

int main() {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  sr::CommandLine options;
  options.assetDir = "/assets";  // packed into the module's data file
  // The log goes to the page's console as JSON lines, the same lines as --log writes on the desktop.
  options.logFile = "/dev/stdout";
  options.quiet = true;
  options.dev = PageAsksForDevMode() != 0;
  // The host lives as long as the page: the browser calls its frames after main returns.
  auto* host = new sr::WebHost(options);
  std::string error;
  if (!host->Open(error)) {
    std::cerr << "stickrail: " << error << std::endl;
    ShowOpenFailure(error.c_str());
    return 1;
  }
  host->Run();
  return 0;
}
