#pragma once
#include "game/core/singleton.h"
#include "scene/entity.h"
#include "scene/type_registry.h"

class EffectsHolder : public Singleton::Singleton<EffectsHolder> {
 public:
  static constexpr const char* kClassName = "EffectsHolder";
  sr::Ref<sr::Entity> confettiVFX, fireworkVFX, stimulText, warpVFX;

  static void Reflect(sr::TypeBuilder<EffectsHolder>& b) {
    b.Field("confettiVFX", &EffectsHolder::confettiVFX)
        .Field("fireworkVFX", &EffectsHolder::fireworkVFX)
        .Field("stimulText", &EffectsHolder::stimulText)
        .Field("warpVFX", &EffectsHolder::warpVFX);
  }
};
