#include "animation/animator_controller.h"

#include <algorithm>

namespace sr {

bool AnimatorController::HasState(const std::string& name) const {
  return std::any_of(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
}

bool AnimatorController::HasParameter(const std::string& name) const {
  return std::find(bools.begin(), bools.end(), name) != bools.end() ||
         std::find(triggers.begin(), triggers.end(), name) != triggers.end();
}

void AnimatorController::Validate(const FieldContext& ctx) const {
  if (!defaultState.empty() && !HasState(defaultState))
    ctx.Child("defaultState").Fail("no state \"" + defaultState + "\"");
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    FieldContext at = ctx.Child("transitions").Child(i);
    if (t.from != kAnyState && !HasState(t.from)) at.Child("from").Fail("no state \"" + t.from + "\"");
    if (!HasState(t.to)) at.Child("to").Fail("no state \"" + t.to + "\"");
    for (size_t c = 0; c < t.conditions.size(); ++c)
      if (!HasParameter(t.conditions[c].parameter))
        at.Child("conditions").Child(c).Child("parameter").Fail("no parameter \"" + t.conditions[c].parameter + "\"");
  }
}

}  // namespace sr
