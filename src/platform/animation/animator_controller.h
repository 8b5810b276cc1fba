#pragma once
#include <string>
#include <vector>

#include "platform/scene/reflection.h"

namespace sr {

// One state of an animator definition, named after the clip the renderer plays in it.
struct AnimatorState {
  std::string name;
  std::string clip;     // pose or clip name for the renderer; the state name when empty
  float length = 1.0f;  // seconds of one pass of the clip
  bool loop = true;

  static void Reflect(TypeBuilder<AnimatorState>& b);
};

// A test on one parameter: a bool equal to `value`, or a trigger that is set (and is consumed on use).
struct AnimatorCondition {
  std::string parameter;
  bool value = true;

  static void Reflect(TypeBuilder<AnimatorCondition>& b);
};

// From a state (or "any") to another when every condition holds; a transition without conditions needs
// an exit time (fraction of the state's length) or it would fire at once.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  float exitTime = -1.0f;  // < 0: no exit time

  static void Reflect(TypeBuilder<AnimatorTransition>& b);
};

// An animator definition: assets/animators/NAME.json, shared by every animator that names it.
struct AnimatorController {
  static constexpr const char* kAssetFolder = "animators";
  static constexpr const char* kAnyState = "any";

  std::vector<std::string> bools;
  std::vector<std::string> triggers;
  std::vector<AnimatorState> states;
  std::string defaultState;
  std::vector<AnimatorTransition> transitions;

  static void Reflect(TypeBuilder<AnimatorController>& b);
  // Every name a transition or the default state uses is declared: a definition that would leave an
  // animator without its state fails to load instead.
  void Validate(const FieldContext& ctx) const;

 private:
  bool HasState(const std::string& name) const;
  bool HasParameter(const std::string& name) const;
};

}  // namespace sr
