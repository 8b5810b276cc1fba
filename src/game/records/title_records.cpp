/*
 * Fills the title screen's two texts when the hub reports the loaded level: the best from that
 * level's record, the star count from the whole book. A missing keeper or book gives an empty best
 * and 0 stars.
 */
#include "game/records/title_records.h"

#include <string>

#include "game/core/level_manager.h"
#include "game/core/observer.h"
#include "game/records/record_text.h"
#include "game/records/records_keeper.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

void TitleRecords::OnEnable() {
  if (Observer* hub = Observer::Instance()) hub->OnLevelManagerLoaded.Subscribe(this, &TitleRecords::Show);
}

void TitleRecords::Show(int level) {
  const RecordsKeeper* keeper = GetEngine().FindFirst<RecordsKeeper>();
  const RecordsBook* book = keeper ? keeper->Book() : nullptr;
  const LevelRecord* record = book ? book->Find(level) : nullptr;
  // A level raced but never won has a record too, with a bestTime of 0, so the wins are checked as
  // well.
  if (sr::Text* text = bestText.Get())
    text->text = record && record->wins > 0 ? "BEST " + record_text::Seconds(record->bestTime) + "  " +
                                                  record_text::Stars(record->stars)
                                            : "";
  const LevelManager* levels = LevelManager::Instance();
  // Three stars can be earned per level, so 20 levels show a total of 60.
  if (sr::Text* text = starsText.Get())
    text->text = "\u2605 " + std::to_string(book ? book->TotalStars() : 0) + " / " +
                 std::to_string(3 * (levels ? levels->LevelCount() : 0));
}

void TitleRecords::Reflect(sr::TypeBuilder<TitleRecords>& b) {
  b.Field("bestText", &TitleRecords::bestText).Field("starsText", &TitleRecords::starsText);
}
