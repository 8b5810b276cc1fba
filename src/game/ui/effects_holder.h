#pragma once
#include "game/core/singleton.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

// The screen effects of a level: confetti, firework, the stimulation text and the speed warp, and the calmer
// confetti of a finish in any place but first (the confetti where a level has none).
class EffectsHolder : public Singleton::Singleton<EffectsHolder> {
 public:
  static constexpr const char* kClassName = "EffectsHolder";

  sr::Ref<sr::Entity> confettiVFX;
  sr::Ref<sr::Entity> fireworkVFX;
  sr::Ref<sr::Entity> stimulText;
  sr::Ref<sr::Entity> warpVFX;
  sr::Ref<sr::Entity> calmConfettiVFX;

  static void Reflect(sr::TypeBuilder<EffectsHolder>& b);
};
