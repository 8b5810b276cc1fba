/*
 * Checks an animator definition for names that lead nowhere and binds its fields to their text
 * names. Validate looks up the default state, then each transition's ends and conditions, through
 * HasState and HasParameter, and reports a miss on a context that points at the offending field.
 * The path names it builds repeat strings from the Reflect functions, so renaming a field means
 * changing both.
 */
#include "platform/animation/animator_controller.h"

#include <algorithm>

#include "platform/scene/field_codecs.h"

namespace sr {

bool AnimatorController::HasState(const std::string& name) const {
  return std::any_of(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
}

// Bools and triggers both count, so a condition passes whichever list declares its parameter.
bool AnimatorController::HasParameter(const std::string& name) const {
  return std::find(bools.begin(), bools.end(), name) != bools.end() ||
         std::find(triggers.begin(), triggers.end(), name) != triggers.end();
}

void AnimatorController::Validate(const FieldContext& ctx) const {
  // An empty default state is accepted without a lookup.
  if (!defaultState.empty() && !HasState(defaultState))
    ctx.Child("defaultState").Fail("no state \"" + defaultState + "\"");
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    FieldContext at = ctx.Child("transitions").Child(i);
    // The wildcard is exempt only as a source: a transition to "any" passes only if a state bears
    // that name.
    if (t.from != kAnyState && !HasState(t.from)) at.Child("from").Fail("no state \"" + t.from + "\"");
    if (!HasState(t.to)) at.Child("to").Fail("no state \"" + t.to + "\"");
    // A miss in the first condition of the third transition is reported under transitions, 2,
    // conditions, 0, parameter.
    for (size_t c = 0; c < t.conditions.size(); ++c)
      if (!HasParameter(t.conditions[c].parameter))
        at.Child("conditions")
            .Child(c)
            .Child("parameter")
            .Fail("no parameter \"" + t.conditions[c].parameter + "\"");
  }
}

}  // namespace sr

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
