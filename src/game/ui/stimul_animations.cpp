#include "game/ui/stimul_animations.h"

void StimulAnimations::InitStateDictionary() {
  stateDictionary = {};
  stateDictionary.emplace(StimulType::Good, GoodAnimStateClip);
  stateDictionary.emplace(StimulType::Perfect, PerfectAnimStateClip);
  stateDictionary.emplace(StimulType::Insane, InsaneAnimStateClip);
}
