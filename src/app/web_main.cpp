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
// And where the player starts, as --from does: "index.html?from=530". 0 without it, -1 when it is too
// long for the text.
EM_JS(int, PageStartsPlayerAt, (char* text, int size), {
  const from = new URLSearchParams(location.search).get('from');
  if (from === null) return 0;
  if (lengthBytesUTF8(from) >= size) return -1;
  stringToUTF8(from, text, size);
  return 1;
});
// clang-format on

int main() {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  sr::CommandLine options;
  options.assetDir = "/assets";  // packed into the module's data file
  // The log goes to the page's console as JSON lines, the same lines as --log writes on the desktop.
  options.logFile = "/dev/stdout";
  options.quiet = true;
  options.dev = PageAsksForDevMode() != 0;
  char from[32];
  if (const int given = PageStartsPlayerAt(from, sizeof from); given != 0) {
    // Read as the command line reads it; a distance it refuses is said and left out.
    const sr::Status parsed = sr::ParseCommandLine({"--from", given > 0 ? from : "(too long)"}, options);
    if (!parsed) std::cerr << "stickrail: the page's address: " << parsed.Message() << std::endl;
  }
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
