#pragma once
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// The daily race's time: from the start to the finish in game time (a pause does not count), kept as the
// day's best when it beats it, and shown on the win panel with the best.
class DailyRaceResult : public sr::Component {
 public:
  sr::Ref<sr::Text> resultText;

  void OnEnable() override;

  static void Reflect(sr::TypeBuilder<DailyRaceResult>& b);

 private:
  void Started();
  void Won();
  double startedAt_ = -1;
  bool lost_ = false;
};
