#include "app/app_commands.h"

#include <filesystem>
#include <iostream>

#include "analytics/analytics_kit.h"
#include "app/game_session.h"
#include "app/level_validator.h"
#include "app/reference_page.h"
#include "app/windowed_host.h"
#include "game/core/developer_commands.h"
#include "prefs/prefs_store.h"
#include "scene/asset_database.h"
#include "scene/engine.h"

namespace sr {

int RunAnalyticsDump(const CommandLine& options) {
  std::string path = (std::filesystem::path(options.DataDirOrDefault()) / AnalyticsKit::kDatabaseFile).string();
  if (!std::filesystem::exists(path)) return 0;  // nothing reported yet
  std::string error;
  if (!AnalyticsKit::DumpJsonLines(path, std::cout, &error)) {
    std::cerr << "stickrail: " << error << "\n";
    return 2;
  }
  return 0;
}

int RunDemoList(const CommandLine& options) {
  AssetDatabase assets(options.AssetDirOrDefault());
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
  LevelValidator validator(options);
  std::string error;
  auto reports = validator.ValidateAll(error);
  if (!error.empty()) {
    std::cerr << "stickrail: " << error << "\n";
    return 2;
  }
  int failures = 0;
  AssetDatabase assets(options.AssetDirOrDefault());
  for (const std::string& problem : LevelValidator::CheckPrefabs(assets)) {
    std::cout << problem << std::endl;
    ++failures;
  }
  for (const auto& report : reports) {
    std::cout << report.Line() << std::endl;
    if (!report.problems.empty()) ++failures;
  }
  return failures ? 1 : 0;
}

int RunDeveloperCommand(const CommandLine& options) {
  auto warn = [](const std::string& text) { std::cerr << "stickrail: " << text << "\n"; };
  PrefsStore prefs(std::filesystem::path(options.DataDirOrDefault()) / "prefs.json", warn);
  if (options.setLevel) {
    AssetDatabase assets(options.AssetDirOrDefault());
    int levelCount = 0;
    try {
      levelCount = static_cast<int>(assets.BuildList().size()) - 1;
    } catch (const LoadError& e) {
      std::cerr << "stickrail: " << e.what() << "\n";
      return 2;
    }
    std::string message;
    bool ok = SetLevelData(prefs, *options.setLevel, levelCount, message);
    (ok ? std::cout : std::cerr) << "stickrail: " << message << "\n";
    return ok ? 0 : 2;
  }
  if (options.resetLevel) ResetLevelData(prefs);
  if (options.cleanPrefs) CleanPrefs(prefs);
  std::cout << "stickrail: the stored level is cleared\n";
  return 0;
}

int RunApp(const CommandLine& options) {
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.setLevel || options.resetLevel || options.cleanPrefs) return RunDeveloperCommand(options);
  if (options.analyticsDump) return RunAnalyticsDump(options);
  if (options.demo == "list") return RunDemoList(options);
  if (options.validate) return RunValidate(options);
  if (options.reference) {
    AssetDatabase assets(options.AssetDirOrDefault());
    std::cout << ReferencePage::Write(assets);
    return 0;
  }
  return RunWindowedOrHeadless(options);
}

}  // namespace sr
