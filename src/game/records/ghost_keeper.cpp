/*
 * Records the player's run through a level and stores it when the race is a first win or a new
 * best, then shows the stored run as a ghost rider the next time that level loads. Each scene load
 * resets the state and subscribes to the scene's signals; after that the level must load before
 * the race starts, and the race must start before swipes, samples or a result count. The level
 * number and the layout fingerprint tie a stored run to the scene it was ridden in.
 */
#include "game/records/ghost_keeper.h"

#include <cstdio>
#include <system_error>

#include "game/core/game_settings.h"
#include "game/core/observer.h"
#include "game/core/player_manager.h"
#include "game/input/swipe_detector.h"
#include "game/records/ghost_rider.h"
#include "game/records/records_keeper.h"
#include "platform/appearance/appearance.h"
#include "platform/io/stored_file.h"
#include "platform/log/log.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

namespace {

void Warn(const std::string& text) { sr::Log::Warning(text); }

}  // namespace

// Paired with the removal in OnDestroy, so the engine is not left with a pointer to a destroyed
// keeper.
void GhostKeeper::Awake() { GetEngine().AddSystem(this); }

void GhostKeeper::OnDestroy() { GetEngine().RemoveSystem(this); }

void GhostKeeper::Open(const std::filesystem::path& dataDir, bool readOnly) {
  dataDir_ = dataDir;
  readOnly_ = readOnly;
  opened_ = true;
}

std::filesystem::path GhostKeeper::FileOf(int level) const {
  return dataDir_ / ("ghost-level" + std::to_string(level) + ".txt");
}

// Clearing racing_ first drops a race left halfway. Nothing is subscribed unless Open was called
// before the load and the scene has an Observer.
void GhostKeeper::AfterSceneLoad(sr::Engine& engine, sr::Scene& scene) {
  racing_ = false;
  level_ = 0;
  Observer* hub = engine.FindFirst<Observer>();
  if (!opened_ || !hub) return;
  sceneStart_ = engine.Time().unscaledTime;
  layout_ = 0;
  const std::vector<std::string>& build = engine.Assets().BuildList();
  const int index = scene.BuildIndex();
  // The fingerprint covers the scene's whole JSON, so any change to that data makes older ghosts
  // mismatch. Index 0 and indexes outside the build list keep layout 0.
  if (index >= 1 && index < static_cast<int>(build.size()))
    layout_ = GhostRun::Fingerprint(engine.Assets().LoadJson(build[index]).dump());
  // A keeper already subscribed to is skipped, or one that outlives a scene load would report each
  // race twice.
  if (RecordsKeeper* records = engine.FindFirst<RecordsKeeper>(); records && records != records_.Get()) {
    records_ = sr::Ref<RecordsKeeper>(records);
    records->OnRaceRecorded.Subscribe([this] { RaceRecorded(); }, this, this);
  }
  hub->OnLevelManagerLoaded.Subscribe([this](int level) { LevelLoaded(level); }, nullptr, this);
  hub->OnStartGame.Subscribe([this] { RaceStarted(); }, nullptr, this);
  if (SwipeDetector* swipes = engine.FindFirst<SwipeDetector>())
    swipes->OnSwipe.Subscribe([this](SwipeData swipe) { Swiped(swipe); }, nullptr, this);
}

// Counts unscaled seconds from the scene load, unlike track samples, which use game time from the
// race start. A swipe at 15.75 in a scene loaded at 12.5 gives "3.250 swipe left".
std::string GhostKeeper::Stamp(const std::string& what, double later) const {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f", GetEngine().Time().unscaledTime - sceneStart_ + later);
  return std::string(time) + " " + what;
}

void GhostKeeper::LevelLoaded(int level) {
  level_ = level;
  run_ = GhostRun{};
  // Only showing the ghost depends on this setting; level_ is already set, so the race is still
  // recorded.
  if (!GameSettings::IsOn(GetEngine().Prefs(), GameSettings::GhostsOn)) return;
  std::shared_ptr<const GhostRun> ghost = ReadGhost(level);
  if (!ghost) return;
  sr::Entity& rider = GetEngine().CreateEntity("Ghost", nullptr, GetEngine().ActiveScene());
  auto* look = rider.AddComponent<sr::Appearance>();
  look->mesh = sr::MeshKind::Racer;
  look->paint = {0.85f, 0.92f, 1.0f, kOpacity};
  rider.AddComponent<GhostRider>()->SetRun(std::move(ghost));
}

// Null means no ghost to show. A file that can't be read or parsed is moved aside, while a
// well-formed run that no longer fits is deleted, unless the keeper is read-only.
std::shared_ptr<const GhostRun> GhostKeeper::ReadGhost(int level) {
  sr::StoredFile file(FileOf(level), "ghost", Warn, readOnly_);
  const sr::Result<std::string> text = file.Read(GhostRun::kMaxFileBytes);
  if (text.GetStatus().IsNotFound()) return nullptr;
  if (!text) {
    file.MoveAside(text.Message());
    return nullptr;
  }
  bool outdated = false;
  sr::Result<GhostRun> run = GhostRun::Parse(text.Value(), outdated);
  // An outdated run also fails to parse, but is let through here to be dropped below instead of
  // moved aside.
  if (!run && !outdated) {
    file.MoveAside(run.Message());
    return nullptr;
  }
  if (run && run.Value().level == level && run.Value().layout == layout_)
    return std::make_shared<const GhostRun>(std::move(run.Value()));
  // A run of another version of the game or of the level would ride through walls that moved: it goes.
  const std::string why = !run                         ? run.Message()
                          : run.Value().level != level ? "is a run of another level"
                                                       : "was run on another version of the level";
  // With an error code, remove reports a failure without throwing; a file left behind is simply
  // rejected again next time.
  std::error_code ec;
  if (!readOnly_) std::filesystem::remove(file.Path(), ec);
  sr::Log::Info("ghost: " + file.Path().string() + " " + why + "; dropped");
  return nullptr;
}

void GhostKeeper::RaceStarted() {
  // A repeated start signal must not wipe the run being recorded, and without a loaded level there
  // is no file to store it under.
  if (racing_ || level_ < 1) return;
  racing_ = true;
  startedAt_ = GetEngine().Time().time;
  nextSample_ = 0;
  run_ = GhostRun{};
  run_.level = level_;
  run_.layout = layout_;
  run_.track.reserve(3000);
  run_.inputs.push_back(Stamp("press StartButton"));
}

void GhostKeeper::Swiped(SwipeData swipe) {
  if (!racing_) return;
  if (swipe.Direction == SwipeDirection::Left) run_.inputs.push_back(Stamp("swipe left"));
  if (swipe.Direction == SwipeDirection::Right) run_.inputs.push_back(Stamp("swipe right"));
}

void GhostKeeper::LateFrame(sr::Engine& engine) {
  if (!racing_ || engine.IsPaused()) return;
  const double time = engine.Time().time - startedAt_;
  // The small tolerance keeps rounding from pushing a due sample to the next frame. Past the
  // sample limit the track stops growing, but the race goes on.
  if (time + 1e-6 < nextSample_ || run_.track.size() >= GhostRun::kMaxSamples) return;
  const PlayerManager* player = engine.FindFirst<PlayerManager>();
  if (!player) return;
  run_.track.push_back({static_cast<float>(time), player->GetEntity().Position()});
  // Advances from the planned time, not the actual one, so late frames don't add up to a drift.
  nextSample_ += GhostRun::kSampleSeconds;
}

void GhostKeeper::RaceRecorded() {
  if (!racing_) return;
  racing_ = false;
  const RecordsKeeper* records = records_.Get();
  if (!records) return;
  const RaceRecord& race = records->LastRace();
  // Other results leave the stored ghost untouched, as does a record for a level other than the
  // one being recorded.
  if (!(race.firstWin || race.newBest) || race.level != level_) return;
  const PlayerManager* player = GetEngine().FindFirst<PlayerManager>();
  // The closing sample carries the recorded race time, the same value as run_.time, whatever the
  // sampling schedule.
  if (player) run_.track.push_back({static_cast<float>(race.time), player->GetEntity().Position()});
  run_.time = race.time;
  // A second on, so that a replay of the script sees the win panel come in.
  run_.inputs.push_back(Stamp("quit", 1.0));
  sr::StoredFile file(FileOf(level_), "ghost", Warn, readOnly_);
  (void)file.Write(run_.ToText());
}

void GhostKeeper::Reflect(sr::TypeBuilder<GhostKeeper>&) {}
