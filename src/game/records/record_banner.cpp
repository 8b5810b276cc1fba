/*
 * Fills in the win panel's lines when the records keeper announces a recorded race. OnEnable
 * subscribes, Show reads the keeper's last race, and OnDestroy ends the subscription.
 */
#include "game/records/record_banner.h"

#include "game/records/record_text.h"
#include "game/records/records_keeper.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void RecordBanner::OnEnable() {
  // The keeper outlives the level, so the subscription is taken back when the banner goes.
  RecordsKeeper* keeper = GetEngine().FindFirst<RecordsKeeper>();
  // Enabling the banner again must not subscribe a second time.
  if (!keeper || keeper_.Get() == keeper) return;
  keeper_ = sr::Ref<RecordsKeeper>(keeper);
  keeper->OnRaceRecorded.Subscribe([this] { Show(); }, this, this);
}

void RecordBanner::OnDestroy() {
  // Null when OnEnable found no keeper, and then there is nothing to take back.
  if (RecordsKeeper* keeper = keeper_.Get()) keeper->OnRaceRecorded.Unsubscribe(this, this);
}

void RecordBanner::Show() {
  sr::Text* line = text.Get();
  const RecordsKeeper* keeper = keeper_.Get();
  if (!line || !keeper) return;
  const RaceRecord& race = keeper->LastRace();
  ShowCoins(race);
  // Tested first, because a beaten best also comes with its previousBest and would otherwise be
  // shown as still standing.
  if (race.newBest) {
    line->text = "NEW BEST " + record_text::Seconds(race.time) + " (was " +
                 record_text::Seconds(race.previousBest) + ")";
    line->color = newBestColor;
  } else if (race.previousBest > 0) {
    line->text =
        "TIME " + record_text::Seconds(race.time) + "  BEST " + record_text::Seconds(race.previousBest);
    line->color = timeColor;
  } else {
    // Zero stands for no earlier best, so only the time is shown.
    line->text = "TIME " + record_text::Seconds(race.time);
    line->color = timeColor;
  }
}

void RecordBanner::ShowCoins(const RaceRecord& race) {
  if (sr::Text* coins = coinsText.Get()) coins->text = "+" + std::to_string(race.coins) + " COINS";
  // This only explains the total; the coins themselves come worked out in the race record. Each
  // bonus is appended on its own, so a race that earned both names both.
  std::string how =
      std::to_string(race.score) + " points \u00f7 " + std::to_string(RecordsKeeper::kPointsPerCoin);
  if (race.firstWin) how += " + " + std::to_string(RecordsKeeper::kFirstWinCoins) + " first win";
  if (race.firstThreeStars) how += " + " + std::to_string(RecordsKeeper::kThreeStarCoins) + " three stars";
  if (sr::Text* rate = rateText.Get()) rate->text = how;
}

void RecordBanner::Reflect(sr::TypeBuilder<RecordBanner>& b) {
  b.Field("text", &RecordBanner::text)
      .Field("coinsText", &RecordBanner::coinsText)
      .Field("rateText", &RecordBanner::rateText)
      .Field("newBestColor", &RecordBanner::newBestColor)
      .Field("timeColor", &RecordBanner::timeColor);
}
