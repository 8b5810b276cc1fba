/*
 * Hashes state names, and records each state switch before handing it to the onSwitch callback, if
 * one is set.
 */
#include "game/widgets/animator_link.h"

#include "scene/engine.h"

SR_REGISTER_COMPONENT(AnimatorLink)

int AnimatorLink::StringToHash(const std::string& name) {
  uint32_t hash = 2166136261u;
  // Unsigned, so bytes above 127 are not sign-extended into the hash's upper bits.
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

void AnimatorLink::CrossFadeInFixedTime(int stateHash, float fixedDuration, int layer, float fixedTime) {
  currentStateHash_ = stateHash;
  ++switchCount_;
  lastSwitchTime_ = GetEngine().Time().time;
  if (onSwitch) onSwitch(stateHash, fixedDuration, layer, fixedTime);
}
