#pragma once
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

class RecordsKeeper;
struct RaceRecord;

// The win panel's line about the time: "NEW BEST 28.40 s (was 31.25 s)" when the race beat the level's best,
// otherwise the race's time beside the best it did not beat; and the coins the race earned, with the rate.
class RecordBanner : public sr::Component {
 public:
  sr::Ref<sr::Text> text;
  // The coins the race earned, and how.
  sr::Ref<sr::Text> coinsText;
  sr::Ref<sr::Text> rateText;
  glm::vec4 newBestColor{1.0f, 0.82f, 0.18f, 1.0f};
  glm::vec4 timeColor{0.86f, 0.9f, 1.0f, 1.0f};

  void OnEnable() override;
  void OnDestroy() override;

  static void Reflect(sr::TypeBuilder<RecordBanner>& b);

 private:
  void Show();
  void ShowCoins(const RaceRecord& race);

  sr::Ref<RecordsKeeper> keeper_;
};
