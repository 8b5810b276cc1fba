#pragma once
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// The title screen's records: the best of the level about to be played ("BEST 31.25 s ★★☆", empty before
// its first win) and the stars earned over every level ("★ 5 / 60").
class TitleRecords : public sr::Component {
 public:
  sr::Ref<sr::Text> bestText;
  sr::Ref<sr::Text> starsText;

  void OnEnable() override;

  static void Reflect(sr::TypeBuilder<TitleRecords>& b);

 private:
  void Show(int level);
};
