#pragma once
#include <string>
#include <vector>

#include "app/command_line.h"

namespace sr {

class AssetDatabase;
class Engine;

// What --validate reports for one level.
struct LevelReport {
  int level = 0;
  std::vector<std::string> problems;
  bool won = false;
  double raceSeconds = 0;  // from the start press to the finish
  std::string place;       // "2nd"
  int pickups = 0;         // nitros and boosters in the level
  int pickupsReached = 0;  // of those, the ones riding past triggers
  std::string Line() const;  // "level 3: ok, won in 54.2 s, place 2nd" or the problems found
};

// Checks every level of the build list: it loads, it holds what the game needs, and the autoplay pilot
// wins it within two minutes of game time.
class LevelValidator {
 public:
  explicit LevelValidator(const CommandLine& options) : options_(options) {}
  std::vector<LevelReport> ValidateAll(std::string& error);
  LevelReport Validate(int level);
  // The structural checks on a loaded level scene.
  static std::vector<std::string> CheckStructure(Engine& engine);
  // The checks on every prefab file of the asset folder, placed in a level or not: "prefab NAME: ...".
  static std::vector<std::string> CheckPrefabs(AssetDatabase& assets);

  static constexpr double kWinWithin = 120.0;

 private:
  void RaceWithPilot(int level, LevelReport& report);
  static void CheckPickups(Engine& engine, LevelReport& report);
  CommandLine options_;
};

}  // namespace sr
