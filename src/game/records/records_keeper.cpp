#include "game/records/records_keeper.h"

#include <algorithm>

#include "game/core/level_manager.h"
#include "game/core/observer.h"
#include "game/hud/position_system.h"
#include "game/hud/race_result_panel.h"
#include "game/hud/score_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void RecordsKeeper::Awake() { GetEngine().AddSystem(this); }

void RecordsKeeper::OnDestroy() { GetEngine().RemoveSystem(this); }

void RecordsKeeper::Open(const std::filesystem::path& file, bool readOnly) {
  book_ = std::make_unique<RecordsBook>(
      file, [](const std::string& text) { sr::Log::Warning(text); }, readOnly);
}

void RecordsKeeper::AfterSceneLoad(sr::Engine& engine, sr::Scene&) {
  racing_ = false;
  Observer* hub = engine.FindFirst<Observer>();
  if (!hub) return;  // the boot scene, a demo: no race
  hub->OnStartGame.Subscribe([this] { RaceStarted(); }, nullptr, this);
  hub->OnWinLevel.Subscribe([this] { RaceWon(); }, nullptr, this);
}

int RecordsKeeper::Level() const {
  const LevelManager* levels = LevelManager::Instance();
  return levels ? levels->CurrentLevel() : 0;
}

void RecordsKeeper::RaceStarted() {
  // A second start press within a race is the same race.
  if (racing_ || !book_ || Level() < 1) return;
  racing_ = true;
  startedAt_ = GetEngine().Time().time;
  ++book_->At(Level()).plays;
  Save();
}

void RecordsKeeper::RaceWon() {
  if (!racing_ || !book_) return;
  racing_ = false;
  PositionSystem* standing = PositionSystem::Instance();
  const ScoreManager* score = GetEngine().FindFirst<ScoreManager>();
  RaceRecord race;
  race.level = Level();
  race.time = GetEngine().Time().time - startedAt_;
  race.place = standing ? standing->GetPlayerPositionNumber() : 0;
  race.stars = RaceResultPanel::StarsForPlace(race.place);
  race.score = std::max(0, score ? score->Score() : 0);

  LevelRecord& record = book_->At(race.level);
  race.previousBest = record.wins > 0 ? record.bestTime : 0;
  race.newBest = record.wins > 0 && race.time < record.bestTime;
  if (record.wins == 0 || race.time < record.bestTime) record.bestTime = race.time;
  if (race.place >= 1 && (record.bestPlace == 0 || race.place < record.bestPlace))
    record.bestPlace = race.place;
  record.stars = std::max(record.stars, race.stars);
  record.bestScore = std::max(record.bestScore, race.score);
  ++record.wins;
  last_ = race;
  Save();
  OnRaceRecorded.Raise();
}

void RecordsKeeper::Save() {
  // Read-only, the run keeps its records in memory; a failed write has been warned about by the file.
  (void)book_->Save();
}

void RecordsKeeper::Reflect(sr::TypeBuilder<RecordsKeeper>&) {}
