#include "app/app_commands.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>

#include "app/data_folder_path.h"
#include "app/game_session.h"
#include "app/level_validator.h"
#include "app/reference_page.h"
#include "app/windowed_host.h"
#include "game/core/developer_commands.h"
#include "game/levels/level_builder.h"
#include "platform/analytics/analytics_kit.h"
#include "platform/os/data_folder_lock.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/engine.h"

namespace sr {
namespace {

// How long a developer command waits for a game on its data folder to close.
constexpr std::chrono::milliseconds kDeveloperCommandWait(3000);

}  // namespace

int RunAnalyticsDump(const CommandLine& options) {
  namespace fs = std::filesystem;
  const fs::path dir = options.DataDirOrDefault();
  const fs::path path = dir / AnalyticsKit::kDatabaseFile;
  const auto cannotRead = [&](const std::string& why) {
    std::cerr << "stickrail: cannot read " << path.string() << ": " << why << "\n";
    return 2;
  };
  // The checks that do not throw: a looping link, an overlong name or a folder that cannot be searched is a
  // message, not an abort. Only a folder or store that is not there yet means nothing was reported.
  std::error_code ec;
  // A missing path may set ec as well as the not_found type, so that type is tested before ec,
  // here and for the store.
  const fs::file_status dirStatus = fs::status(dir, ec);
  if (dirStatus.type() == fs::file_type::not_found) return 0;
  if (ec || !fs::status_known(dirStatus)) return cannotRead(ec.message());
  // A path below a plain file also counts as not found, so without this test a file in the
  // folder's place would end in status 0 with no message.
  if (dirStatus.type() != fs::file_type::directory) return cannotRead(dir.string() + " is not a folder");
  const fs::file_status storeStatus = fs::status(path, ec);
  if (storeStatus.type() == fs::file_type::not_found) return 0;
  if (ec || !fs::status_known(storeStatus)) return cannotRead(ec.message());
  if (const Status dumped = AnalyticsKit::DumpJsonLines(path.string(), std::cout); !dumped) {
    std::cerr << "stickrail: " << dumped.Message() << "\n";
    return 2;
  }
  return 0;
}

int RunDemoList(const CommandLine& options) {
  AssetDatabase assets(options.AssetDirOrDefault());
  try {
    // A missing or mistyped list is thrown as a LoadError, to end in the same status 2 as an
    // unreadable file. An empty array prints nothing and returns 0.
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
  // If the validation cannot run at all the status is 2 and no report is printed; problems found
  // in levels or prefabs give 1.
  const Result<std::vector<LevelReport>> validated = validator.ValidateAll();
  if (!validated) {
    std::cerr << "stickrail: " << validated.Message() << "\n";
    return 2;
  }
  const std::vector<LevelReport>& reports = validated.Value();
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

int RunMakeLevels(const CommandLine& options) {
  const std::filesystem::path assets = options.AssetDirOrDefault();
  const LevelBuilder::Made made = LevelBuilder::MakeLevels(
      options.layoutsDir.empty() ? assets / "layouts" : std::filesystem::path(options.layoutsDir),
      options.outDir.empty() ? assets : std::filesystem::path(options.outDir));
  for (const std::string& file : made.written) std::cout << "wrote " << file << "\n";
  for (const std::string& problem : made.problems) std::cerr << problem << "\n";
  if (made.status == 1) std::cerr << "stickrail: nothing written: the layouts above must be mended first\n";
  return made.status;
}

int RunDeveloperCommand(const CommandLine& options) {
  const std::filesystem::path dir = options.DataDirOrDefault();
  // A game that holds the folder would write its own picture of the prefs back over the change; one that is
  // just closing lets go in a moment.
  const DataFolderLock lock = DataFolderLock::Acquire(dir, kDeveloperCommandWait);
  if (lock.IsHeldElsewhere()) {
    std::cerr << "stickrail: "
              << (options.setLevel ? "Level " + std::to_string(*options.setLevel) + " is not stored"
                                   : std::string("the stored level is not cleared"))
              << ": " << dir.string() << " is used by another copy of the game (waited "
              << kDeveloperCommandWait.count() / 1000 << " s); close it and try again\n";
    return 2;
  }
  auto warn = [](const std::string& text) { std::cerr << "stickrail: " << text << "\n"; };
  PrefsStore prefs(dir / "prefs.json", warn);
  if (options.setLevel) {
    AssetDatabase assets(options.AssetDirOrDefault());
    int levelCount = 0;
    try {
      levelCount = static_cast<int>(assets.BuildList().size()) - 1;
    } catch (const LoadError& e) {
      std::cerr << "stickrail: " << e.what() << "\n";
      return 2;
    }
    const Result<std::string> stored = SetLevelData(prefs, *options.setLevel, levelCount);
    if (stored) {
      std::cout << "stickrail: " << stored.Value() << "\n";
      return 0;
    }
    std::cerr << "stickrail: " << stored.Message() << "\n";
    // A level out of range is bad usage; a level that could not be written is a failed command.
    return IsStorableLevel(*options.setLevel, levelCount) ? 1 : 2;
  }
  Status cleared = Status::Ok();
  if (options.resetLevel) cleared = ResetLevelData(prefs);
  if (options.cleanPrefs && cleared) cleared = CleanPrefs(prefs);
  if (!cleared) {
    std::cerr << "stickrail: the stored level is not cleared: " << cleared.Message() << "\n";
    return 1;
  }
  std::cout << "stickrail: the stored level is cleared\n";
  return 0;
}

int RunGuarded(const std::function<int()>& run) {
  const auto fail = [](const std::string& what) {
    // Log files are written line by line and prefs at each change; what is left to save is the console.
    std::cout.flush();
    std::cerr << "stickrail: unexpected failure: " << what << "\n";
    std::cerr.flush();
    return 2;
  };
  try {
    return run();
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("an unknown exception");
  }
}

int RunApp(const CommandLine& options) {
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  // The folder is found once (a private one under the temp folder may be new each time) and refused before
  // anything is read or written there.
  const auto withDataFolder = [&](int (*run)(const CommandLine&)) {
    CommandLine resolved = options;
    resolved.dataDir = options.DataDirOrDefault();
    if (const Status usable = CheckDataFolderPath(resolved.dataDir); !usable) {
      std::cerr << "stickrail: " << usable.Message() << "\n";
      return 2;
    }
    return run(resolved);
  };
  if (options.setLevel || options.resetLevel || options.cleanPrefs)
    return withDataFolder(RunDeveloperCommand);
  if (options.analyticsDump) return withDataFolder(RunAnalyticsDump);
  if (options.demo == "list") return RunDemoList(options);
  if (options.validate) return RunValidate(options);
  if (options.makeLevels) return RunMakeLevels(options);
  if (options.reference) {
    AssetDatabase assets(options.AssetDirOrDefault());
    std::cout << ReferencePage::Write(assets);
    return 0;
  }
  return withDataFolder(RunWindowedOrHeadless);
}

}  // namespace sr
