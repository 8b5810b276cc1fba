#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/fewest_swipes_search.h"
#include "app/idle_stretch_meter.h"
#include "app/swipe_graph.h"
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
  int fewestSwipes = -1;                     // the fewest swipes that win; -1 before the search
  bool fewestProven = true;                  // false: the search stopped, and only so many or more is known
  std::string fewestHow;                     // the plan that wins with them: "right at 2.1 s, left at 9.0 s"
  IdleStretchMeter::Stretch longestIdle;     // seconds since the start press
  int pickups = 0;                           // nitros and boosters in the level
  int pickupsReached = 0;                    // of those, the ones riding past triggers
  float smallestWarning =
      -1;              // pixels: the narrowest rail end or gap sign 2.5 s before it, on a 1080 x 1920 screen
  bool draft = false;  // the level is held to the difficulty rules as a draft
  std::vector<std::string> shortOfRules;  // a draft's shortfalls: reported, not failed
  // "level 3: ok, won in 34.2 s, place 2nd, fewest swipes 3 (...), ..." or the problems found
  std::string Line() const;
};

// Checks every level of the build list: it loads, it holds what the game needs, every pickup can be taken,
// every warning is seen in time, the autoplay pilot wins it within two minutes of game time, and it keeps
// the difficulty rules (DifficultyRules) for its race's length, how often it asks for something and the
// fewest swipes that win it, unless the level is a draft (LevelDifficulty).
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
  // The search for the fewest swipes races at most this many plans a level.
  static constexpr int kMostSearchRaces = 200;
  // The scripted player presses the start at this time of the run.
  static constexpr double kStartPress = 1.0;

 private:
  struct RaceOutcome {
    std::string error;
    int result = 0;  // the hub's: 1 won, -1 lost, 0 still running at the end
    double endedAt = 0;
    double raceSeconds = 0;
    std::string place;
    std::vector<std::string> fellOffRailEnds;  // rivals whose rail ended under them
    RaceTrace trace;
    int railChanges = 0;
    IdleStretchMeter::Stretch longestIdle;  // when measured
  };
  // A headless race of the level: by the autoplay pilot, or by the script when one is given.
  RaceOutcome Race(int level, const std::string& script, bool measureIdle) const;
  // Returns the changes of rail of the pilot's race when it won, else -1.
  int RaceWithPilot(int level, LevelReport& report);
  void SearchFewestSwipes(int level, const SwipeGraph& graph, int pilotChanges, LevelReport& report);
  // Loads the level into an engine of its own and runs the check on it; false once the report has problems.
  bool CheckLoaded(int level, LevelReport& report,
                   const std::function<void(Engine&, LevelReport&)>& check) const;
  static void CheckPickups(Engine& engine, LevelReport& report);
  static void CheckWarnings(Engine& engine, LevelReport& report);
  CommandLine options_;
};

}  // namespace sr
