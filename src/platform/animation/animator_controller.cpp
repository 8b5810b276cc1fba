#include "platform/animation/animator_controller.h"
#include "scene/field_codecs.h"

void sr::AnimatorState::Reflect(TypeBuilder<AnimatorState>& b) {
  b.Field("name", &AnimatorState::name)
      .Field("clip", &AnimatorState::clip)
      .Field("length", &AnimatorState::length)
      .Field("loop", &AnimatorState::loop);

}

void sr::AnimatorCondition::Reflect(TypeBuilder<AnimatorCondition>& b) {
  b.Field("parameter", &AnimatorCondition::parameter).Field("value", &AnimatorCondition::value);

}

void sr::AnimatorTransition::Reflect(TypeBuilder<AnimatorTransition>& b) {
  b.Field("from", &AnimatorTransition::from)
      .Field("to", &AnimatorTransition::to)
      .Field("conditions", &AnimatorTransition::conditions)
      .Field("exitTime", &AnimatorTransition::exitTime);

}

void sr::AnimatorController::Reflect(TypeBuilder<AnimatorController>& b) {
  b.Field("bools", &AnimatorController::bools)
      .Field("triggers", &AnimatorController::triggers)
      .Field("states", &AnimatorController::states)
      .Field("defaultState", &AnimatorController::defaultState)
      .Field("transitions", &AnimatorController::transitions);

}
