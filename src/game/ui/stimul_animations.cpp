/*
 * Maps each encouragement word to the animator state that plays it.
 */
#include "game/ui/stimul_animations.h"

#include "platform/scene/field_codecs.h"

void StimulAnimations::InitStateDictionary() {
  // Emptied first because emplace keeps an existing entry; a repeated call thus picks up changed
  // clip names.
  stateDictionary = {};
  stateDictionary.emplace(StimulType::Good, GoodAnimStateClip);
  stateDictionary.emplace(StimulType::Perfect, PerfectAnimStateClip);
  stateDictionary.emplace(StimulType::Insane, InsaneAnimStateClip);
}

void StimulAnimations::Reflect(sr::TypeBuilder<StimulAnimations>& b) {
  b.Field("GoodAnimStateClip", &StimulAnimations::GoodAnimStateClip)
      .Field("PerfectAnimStateClip", &StimulAnimations::PerfectAnimStateClip)
      .Field("InsaneAnimStateClip", &StimulAnimations::InsaneAnimStateClip);
}
