#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "game/records/records_book.h"
#include "platform/core/signal.h"
#include "platform/scene/component.h"
#include "platform/scene/engine_system.h"
#include "platform/scene/reflection.h"

// The result of the race just won, as the records took it.
struct RaceRecord {
  int level = 0;
  double time = 0;          // seconds from the start press to the finish
  double previousBest = 0;  // the best time before this race, 0 when there was none
  bool newBest = false;     // faster than a best there was
  int place = 0;
  int stars = 0;
  int score = 0;
  int coins = 0;                 // earned by the race: the score's share and the bonuses below
  bool firstWin = false;         // the level's first win, worth kFirstWinCoins
  bool firstThreeStars = false;  // the level's first win with three stars, worth kThreeStarCoins
};

// Keeps the player's records across the run: made once by the session on the kept entity, it listens to
// each level's hub after the level is built (so after the level's own listeners: the win panel has added
// the place's points to the score when the win reaches it), counts the races started and won and keeps the
// bests. It changes no signal of the level; the screens read it.
class RecordsKeeper : public sr::Component, public sr::EngineSystem {
 public:
  static constexpr const char* kFileName = "records.json";
  // A won race earns a coin for every kPointsPerCoin points of its score (rounded down), and the bonuses.
  static constexpr int kPointsPerCoin = 10;
  static constexpr int kFirstWinCoins = 50;
  static constexpr int kThreeStarCoins = 25;
  static int CoinsFor(int score, bool firstWin, bool firstThreeStars);

  // Raised after a win has been recorded: LastRace() holds it.
  sr::Signal<> OnRaceRecorded;

  void Awake() override;
  void OnDestroy() override;
  void AfterSceneLoad(sr::Engine& engine, sr::Scene& scene) override;

  // Reads the records from `file` (once, before the first level).
  void Open(const std::filesystem::path& file, bool readOnly);
  // The records, or nullptr when none were opened.
  RecordsBook* Book() { return book_.get(); }
  const RecordsBook* Book() const { return book_.get(); }
  const RaceRecord& LastRace() const { return last_; }
  // Puts the looks the player wears on the player's racer of the level (never on a rival).
  void DressPlayer();
  // Buys or wears the look: owned, it is worn (or taken off when worn); not, it is bought when the coins
  // pay for it. Empty, or why not.
  std::string Choose(const std::string& lookId);

  static void Reflect(sr::TypeBuilder<RecordsKeeper>& b);

 private:
  void RaceStarted();
  void RaceWon();
  int Level() const;
  void Save();
  static void CountOne(int& count);

  std::unique_ptr<RecordsBook> book_;
  double startedAt_ = 0;
  bool racing_ = false;
  RaceRecord last_;
  // The player's paint as the level made it, worn when no paint is chosen.
  glm::vec4 ownPaint_{1.0f};
  bool ownPaintKept_ = false;
};
