#include "app/app_commands.h"

#include <filesystem>
#include <iostream>

#include "analytics/analytics_kit.h"
#include "app/game_session.h"
#include "app/windowed_host.h"
#include "scene/asset_database.h"
#include "scene/engine.h"

namespace sr {

namespace {
std::string DataDirOf(const CommandLine& o) { return o.dataDir.empty() ? GameSession::DefaultDataDir() : o.dataDir; }
std::string AssetDirOf(const CommandLine& o) { return o.assetDir.empty() ? STICKRAIL_ASSET_DIR : o.assetDir; }
}  // namespace

int RunAnalyticsDump(const CommandLine& options) {
  std::string path = (std::filesystem::path(DataDirOf(options)) / AnalyticsKit::kDatabaseFile).string();
  if (!std::filesystem::exists(path)) return 0;  // nothing reported yet
  std::string error;
  if (!AnalyticsKit::DumpJsonLines(path, std::cout, &error)) {
    std::cerr << "stickrail: " << error << "\n";
    return 2;
  }
  return 0;
}

int RunDemoList(const CommandLine& options) {
  AssetDatabase assets(AssetDirOf(options));
  try {
    const auto& index = assets.LoadJson("demos/demos.json");
    if (!index.contains("demos") || !index["demos"].is_array())
      throw LoadError("demos/demos.json", "/demos", "expected an array of demos");
    for (const auto& d : index["demos"])
      std::cout << d.value("name", "?") << "  " << d.value("description", "") << "\n";
  } catch (const LoadError& e) {
    std::cerr << "stickrail: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

int RunValidate(const CommandLine& options) {
  Engine::Options engineOptions;
  engineOptions.assetDir = AssetDirOf(options);
  Engine engine(engineOptions);
  int failures = 0;
  try {
    int count = engine.SceneCountInBuild();
    for (int i = 1; i < count; ++i) {
      try {
        engine.LoadSceneNow(i);
        std::cout << "level " << i << ": ok\n";
      } catch (const LoadError& e) {
        std::cout << "level " << i << ": " << e.what() << "\n";
        ++failures;
      }
    }
  } catch (const LoadError& e) {
    std::cerr << "stickrail: " << e.what() << "\n";
    return 2;
  }
  return failures ? 1 : 0;
}

int RunApp(const CommandLine& options) {
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.analyticsDump) return RunAnalyticsDump(options);
  if (options.demo == "list") return RunDemoList(options);
  if (options.validate) return RunValidate(options);
  return RunWindowedOrHeadless(options);
}

}  // namespace sr
