#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/game_starter.h"
#include "platform/analytics/analytics_kit.h"
#include "platform/prefs/prefs_store.h"
#include "support/scene_harness.h"
#include "support/stored_events.h"

namespace flowtest {

// A level scene with the hub, the game state, the level manager and two racers.
inline const char* kLevelScene = R"({"entities": [
  {"name": "Observer", "components": [{"type": "Observer"}]},
  {"name": "GameStarter", "components": [{"type": "GameStarter"}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager"}]},
  {"name": "Player", "tag": "Player", "components": [{"type": "StickmanEvents"}, {"type": "PlayerManager"}]},
  {"name": "Rival1", "components": [{"type": "StickmanEvents"}]}
]})";

inline const char* kBootScene =
    R"({"entities": [{"name": "AnalyticsManager", "components": [{"type": "AnalyticsManager"}]}]})";

// A harness on a temporary asset folder with a build list of the boot scene and `levels` level scenes, and a
// preference store in the harness's data folder.
class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }

  void WriteBuild(int levels, const std::string& levelScene = kLevelScene,
                  const std::string& bootScene = kBootScene) {
    std::string list = "\"scenes/boot.json\"";
    h.WriteAsset("scenes/boot.json", bootScene);
    for (int i = 1; i <= levels; ++i) {
      std::string file = "scenes/level" + std::to_string(i) + ".json";
      h.WriteAsset(file, levelScene);
      list += ", \"" + file + "\"";
    }
    h.WriteAsset("build.json", "{\"scenes\": [" + list + "]}");
  }

  sr::PrefsStore& UsePrefs() {
    prefs = std::make_unique<sr::PrefsStore>(h.dataDir() / "prefs.json", nullptr);
    h.engine().SetPrefs(prefs.get());
    return *prefs;
  }

  sr::AnalyticsKit& UseKit() {
    kit = std::make_unique<sr::AnalyticsKit>(h.dataDir().string(), nullptr);
    h.engine().SetAnalytics(kit.get());
    return *kit;
  }

  // "level_started 1 99" for every stored event, oldest first.
  std::vector<std::string> KitEvents() const {
    std::vector<std::string> out;
    std::string error;
    for (const auto& e : sr::test::ReadStoredEvents(kit->DatabasePath(), &error))
      out.push_back(e.event + " " + std::to_string(e.level) + " " + std::to_string(e.score));
    return out;
  }

  int ActiveIndex() { return h.engine().ActiveScene()->BuildIndex(); }

  // Declared last, so the engine (which points at prefs and kit) goes first.
  std::unique_ptr<sr::PrefsStore> prefs;
  std::unique_ptr<sr::AnalyticsKit> kit;
  sr::test::SceneHarness h;
};

}  // namespace flowtest
