#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/input/swipe_data.h"
#include "game/records/ghost_run.h"
#include "platform/scene/component.h"
#include "platform/scene/engine_system.h"
#include "platform/scene/reflection.h"

class RecordsKeeper;

// Keeps each level's best winning run as a ghost (ghost-levelN.txt in the data folder, beside the records:
// the browser keeps the folder's own files) and, when the level is played again with ghosts switched on, puts
// a see-through trolley in the level that rides it. Made once by the session, beside the records. It records
// the player's start press, swipes and position through the race, and writes the run when the records say it
// was the level's first win or a new best. A ghost file that cannot be read is moved aside with a warning;
// one from another version of the game or of the level is dropped with a log line.
class GhostKeeper : public sr::Component, public sr::EngineSystem {
 public:
  // How the ghost looks: the racer's shapes, pale and see-through.
  static constexpr float kOpacity = 0.4f;

  void Awake() override;
  void OnDestroy() override;
  void AfterSceneLoad(sr::Engine& engine, sr::Scene& scene) override;
  void LateFrame(sr::Engine& engine) override;

  void Open(const std::filesystem::path& dataDir, bool readOnly);
  std::filesystem::path FileOf(int level) const;

  static void Reflect(sr::TypeBuilder<GhostKeeper>& b);

 private:
  void LevelLoaded(int level);
  void RaceStarted();
  void Swiped(SwipeData swipe);
  void RaceRecorded();
  std::shared_ptr<const GhostRun> ReadGhost(int level);
  // A script line at the run's time since the level loaded (and `later` seconds on).
  std::string Stamp(const std::string& what, double later = 0.0) const;

  std::filesystem::path dataDir_;
  bool readOnly_ = true;
  bool opened_ = false;
  sr::Ref<RecordsKeeper> records_;

  int level_ = 0;
  std::uint64_t layout_ = 0;
  double sceneStart_ = 0;  // unscaled time of the level's load: the inputs count from it
  bool racing_ = false;
  double startedAt_ = 0;
  double nextSample_ = 0;
  GhostRun run_;
};
