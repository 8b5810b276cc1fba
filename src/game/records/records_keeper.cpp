/*
 * Turns the start and win signals of a level into lasting records and coins, and spends the coins
 * on looks for the player's racer. A scene load clears the race state and, where the scene has a
 * hub, dresses the player and subscribes to both signals. A start opens a race and stamps its
 * time; a win counts only while a race is open, closes it, updates the book, saves and then
 * announces the result. Until Open has made the book, races, looks and purchases are ignored.
 */
#include "game/records/records_keeper.h"

#include <algorithm>

#include "game/core/level_manager.h"
#include "game/core/observer.h"
#include "game/core/player_manager.h"
#include "game/hud/position_system.h"
#include "game/hud/race_result_panel.h"
#include "game/hud/score_manager.h"
#include "game/records/look_catalogue.h"
#include "platform/appearance/appearance.h"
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
  // A race left without a win ends here; otherwise a win in the next scene would be timed from the
  // old start.
  racing_ = false;
  // The new level brings its own paint, so DressPlayer has to take it afresh.
  ownPaintKept_ = false;
  Observer* hub = engine.FindFirst<Observer>();
  if (!hub) return;  // the boot scene, a demo: no race
  DressPlayer();
  hub->OnStartGame.Subscribe([this] { RaceStarted(); }, nullptr, this);
  hub->OnWinLevel.Subscribe([this] { RaceWon(); }, nullptr, this);
}

// Gives 0 without a level manager, which RaceStarted refuses before it can create a record for it.
int RecordsKeeper::Level() const {
  const LevelManager* levels = GetEngine().FindFirst<LevelManager>();
  return levels ? levels->CurrentLevel() : 0;
}

void RecordsKeeper::RaceStarted() {
  // A second start press within a race is the same race.
  if (racing_ || !book_ || Level() < 1) return;
  racing_ = true;
  startedAt_ = GetEngine().Time().time;
  // At creates the record on a level's first race. Saved at the start, the race counts as played
  // even if it is never won.
  CountOne(book_->At(Level()).plays);
  Save();
}

void RecordsKeeper::RaceWon() {
  if (!racing_ || !book_) return;
  racing_ = false;
  PositionSystem* standing = GetEngine().FindFirst<PositionSystem>();
  const ScoreManager* score = GetEngine().FindFirst<ScoreManager>();
  RaceRecord race;
  race.level = Level();
  race.time = GetEngine().Time().time - startedAt_;
  race.place = standing ? standing->GetPlayerPositionNumber() : 0;
  race.stars = RaceResultPanel::StarsForPlace(race.place);
  race.score = std::max(0, score ? score->Score() : 0);

  LevelRecord& record = book_->At(race.level);
  // The old best must be read before it is overwritten. With a best of 31.25, a win in 30 gives
  // previousBest 31.25 and newBest true; a first win sets bestTime but leaves newBest false.
  race.previousBest = record.wins > 0 ? record.bestTime : 0;
  race.newBest = record.wins > 0 && race.time < record.bestTime;
  if (record.wins == 0 || race.time < record.bestTime) record.bestTime = race.time;
  // Place 0 means no standing was found; without the lower bound it would beat every real place.
  if (race.place >= 1 && (record.bestPlace == 0 || race.place < record.bestPlace))
    record.bestPlace = race.place;
  record.bestScore = std::max(record.bestScore, race.score);
  // Both firsts compare with the record as it was, so they have to be settled before the stars are
  // raised and the win is counted below.
  race.firstWin = record.wins == 0;
  race.firstThreeStars = race.stars == 3 && record.stars < 3;
  race.coins = CoinsFor(race.score, race.firstWin, race.firstThreeStars);
  // The sum is held at kMaxCount: 999999990 coins and a race worth 60 leave 1000000000.
  book_->SetCoins(static_cast<int>(
      std::min<long long>(RecordsBook::kMaxCount, static_cast<long long>(book_->Coins()) + race.coins)));
  record.stars = std::max(record.stars, race.stars);
  CountOne(record.wins);
  last_ = race;
  sr::Log::Info("Coins: +" + std::to_string(race.coins) + " for level " + std::to_string(race.level) + ", " +
                std::to_string(book_->Coins()) + " in all");
  Save();
  // Raised last, so that listeners find LastRace and the book already up to date.
  OnRaceRecorded.Raise();
}

void RecordsKeeper::CountOne(int& count) {
  // Held at the most a records file may say, so that the file stays one the game reads.
  count = std::min(count + 1, RecordsBook::kMaxCount);
}

// A score of 137 on a first win with three stars pays 13 + 50 + 25 = 88 coins; a negative score
// pays nothing, but the bonuses still count.
int RecordsKeeper::CoinsFor(int score, bool firstWin, bool firstThreeStars) {
  return std::max(0, score) / kPointsPerCoin + (firstWin ? kFirstWinCoins : 0) +
         (firstThreeStars ? kThreeStarCoins : 0);
}

void RecordsKeeper::DressPlayer() {
  const PlayerManager* player = GetEngine().FindFirst<PlayerManager>();
  auto* look = player ? player->GetEntity().GetComponent<sr::Appearance>() : nullptr;
  if (!look || !book_) return;
  // Taken once per scene, before the first dressing: a later call would find a chosen paint here
  // and mistake it for the level's own.
  if (!ownPaintKept_) {
    ownPaint_ = look->paint;
    ownPaintKept_ = true;
  }
  const auto colour = [&](const char* slot, glm::vec4 none) {
    const Look* worn = FindLook(book_->Worn(slot));
    // An unknown look, or one that belongs to another slot, falls back to the default.
    return worn && worn->slot == slot ? worn->colour : none;
  };
  look->paint = colour("paint", ownPaint_);
  look->capPaint = colour("cap", glm::vec4(0.0f));
  look->trailPaint = colour("trail", glm::vec4(0.0f));
}

std::string RecordsKeeper::Choose(const std::string& lookId) {
  const Look* look = FindLook(lookId);
  if (!look || !book_) return "no such look";
  if (!book_->Owns(look->id)) {
    // Coins equal to the price are enough, and a refusal leaves the book unchanged.
    if (book_->Coins() < look->price) {
      sr::Log::Info("Shop: " + look->id + " costs " + std::to_string(look->price) + " coins; " +
                    std::to_string(book_->Coins()) + " are not enough");
      return "NOT ENOUGH COINS";
    }
    book_->SetCoins(book_->Coins() - look->price);
    book_->AddLook(look->id);
    book_->Wear(look->slot, look->id);
    sr::Log::Info("Shop: bought " + look->id + " for " + std::to_string(look->price) + " coins; " +
                  std::to_string(book_->Coins()) + " left");
  } else {
    // Choosing the look already worn empties its slot; any other owned look replaces what the slot
    // held, at no cost.
    book_->Wear(look->slot, book_->Worn(look->slot) == look->id ? "" : look->id);
  }
  Save();
  DressPlayer();
  return "";
}

void RecordsKeeper::Save() {
  // Read-only, the run keeps its records in memory; a failed write has been warned about by the file.
  (void)book_->Save();
}

void RecordsKeeper::Reflect(sr::TypeBuilder<RecordsKeeper>&) {}
