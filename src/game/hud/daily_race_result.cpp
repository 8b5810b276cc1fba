/*
 * Times a race between the hub's start and win signals, compares it with the day's best and writes
 * the result line. startedAt_ is both the start time and a flag: it stays at -1 until a start in
 * the daily scene, and a win without it is ignored. Nothing here resets startedAt_ or lost_, so
 * one component times one race.
 */
#include "game/hud/daily_race_result.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/core/observer.h"
#include "game/levels/daily_best_file.h"
#include "game/levels/daily_race.h"
#include "game/levels/level_supply.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace {

bool PlayingTheDailyRace() {
  const sr::Scene* scene = sr::Engine::Current().ActiveScene();
  return scene && scene->BuildIndex() == sr::DailyRace::kScene;
}

}  // namespace

void DailyRaceResult::OnEnable() {
  if (Observer* hub = Observer::Instance()) {
    hub->OnStartGame.Subscribe(this, &DailyRaceResult::Started);
    hub->OnWinLevel.Subscribe(this, &DailyRaceResult::Won);
    hub->OnLoseLevel.Subscribe([this] { lost_ = true; }, nullptr, this);
  }
}

void DailyRaceResult::Started() {
  // Only the first start counts; a repeated signal finds startedAt_ set and does not shorten the
  // time.
  if (startedAt_ < 0 && PlayingTheDailyRace()) startedAt_ = GetEngine().Time().time;
}

void DailyRaceResult::Won() {
  const sr::LevelSupply* supply = sr::LevelSupply::Find();
  const sr::PrefsStore* prefs = GetEngine().Prefs();
  // The developer's keys raise a win even after a loss: a lost race keeps no time.
  if (!supply || !prefs || startedAt_ < 0 || lost_) return;
  const int day = supply->DailyDay();
  // To the millisecond, as the best is kept: the same race run twice is the same time.
  const double seconds = std::round((GetEngine().Time().time - startedAt_) * 1000.0) / 1000.0;
  const std::unique_ptr<sr::DailyBestFile> bests = sr::DailyBestFile::Beside(*prefs);
  // Read before Offer, which may replace the best: read afterwards, a new record would be compared
  // with itself.
  const std::optional<double> before = bests->Best(day);
  if (const sr::Status kept = bests->Offer(day, seconds); !kept)
    sr::Log::Warning("The daily race's best time is not kept: " + kept.Message());
  char line[96];
  // An equal time is not a new best. 61.249 s does beat 61.25 s, though both print as 61.25.
  if (before && *before <= seconds)
    std::snprintf(line, sizeof line, "%.2f s \xe2\x80\xa2 best %.2f s", seconds, *before);
  else
    std::snprintf(line, sizeof line, "%.2f s \xe2\x80\xa2 new best!", seconds);
  sr::Log::Info("Daily race " + sr::DailyRace::DateText(day) + " won in " + line);
  if (sr::Text* text = resultText.Get()) text->text = line;
}

void DailyRaceResult::Reflect(sr::TypeBuilder<DailyRaceResult>& b) {
  b.Field("resultText", &DailyRaceResult::resultText);
}
