#pragma once
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/core/status.h"

namespace sr {

class AssetDatabase;
class Engine;

// What --validate reports for one level.
struct LevelReport {
  int level = 0;
  std::vector<std::string> problems;
  bool won = false;
  double raceSeconds = 0;                    // from the start press to the finish
  std::string place;                         // "2nd"
  std::vector<std::string> fellOffRailEnds;  // rivals whose rail ended under them in the pilot's race
  std::string lazyResult;                    // "lost", or how one swipe won it
  int pickups = 0;                           // nitros and boosters in the level
  int pickupsReached = 0;                    // of those, the ones riding past triggers
  float smallestWarning =
      -1;  // pixels: the narrowest rail end or gap sign 2.5 s before it, on a 1080 x 1920 screen
  std::string Line() const;  // "level 3: ok, won in 54.2 s, place 2nd" or the problems found
};

// Checks every level of the build list: it loads, it holds what the game needs, every pickup can be taken,
// the autoplay pilot wins it within two minutes of game time, and from level 3 on no lazy run (one swipe
// early on, then nothing) wins it.
class LevelValidator {
 public:
  explicit LevelValidator(const CommandLine& options) : options_(options) {}
  Result<std::vector<LevelReport>> ValidateAll();
  LevelReport Validate(int level);
  // The structural checks on a loaded level scene.
  static std::vector<std::string> CheckStructure(Engine& engine);
  // The checks on every prefab file of the asset folder, placed in a level or not: "prefab NAME: ...".
  static std::vector<std::string> CheckPrefabs(AssetDatabase& assets);

  static constexpr double kWinWithin = 120.0;
  // From this level on, no race of one swipe in the first two seconds and nothing after may win.
  static constexpr int kLazyMustLoseFrom = 3;

 private:
  struct RaceOutcome {
    std::string error;
    int result = 0;  // the hub's: 1 won, -1 lost, 0 still running at the end
    double endedAt = 0;
    double raceSeconds = 0;
    std::string place;
    std::vector<std::string> fellOffRailEnds;  // rivals whose rail ended under them
  };
  // A headless race of the level: by the autoplay pilot, or by the script when one is given.
  RaceOutcome Race(int level, const std::string& script) const;
  void RaceWithPilot(int level, LevelReport& report);
  void LazyRuns(int level, LevelReport& report);
  // Loads the level into an engine of its own and runs the check on it; false once the report has problems.
  bool CheckLoaded(int level, LevelReport& report, void (*check)(Engine&, LevelReport&)) const;
  static void CheckPickups(Engine& engine, LevelReport& report);
  static void CheckWarnings(Engine& engine, LevelReport& report);
  CommandLine options_;
};

}  // namespace sr
