#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "scene/component.h"
#include "scene/type_registry.h"

// How the widgets reach an animator on their entity: a state switch by hashed state name. Every switch
// is recorded here; `onSwitch` carries it on to the animator that actually plays it.
class AnimatorLink : public sr::Component {
 public:
  // Stable hash of a state or parameter name (32-bit FNV-1a).
  static int StringToHash(const std::string& name);

  // Switches to the state: a cross-fade of `fixedDuration` seconds on `layer`, from `fixedTime` into it.
  void CrossFadeInFixedTime(int stateHash, float fixedDuration, int layer = 0, float fixedTime = 0.0f);
  void CrossFadeInFixedTime(const std::string& stateName, float fixedDuration, int layer = 0, float fixedTime = 0.0f) {
    CrossFadeInFixedTime(StringToHash(stateName), fixedDuration, layer, fixedTime);
  }

  // The last state switched to (0 before any switch), and how many switches there were.
  int CurrentStateHash() const { return currentStateHash_; }
  int SwitchCount() const { return switchCount_; }
  // Game time of the last switch: the state plays from its start then.
  double LastSwitchTime() const { return lastSwitchTime_; }

  std::function<void(int stateHash, float fixedDuration, int layer, float fixedTime)> onSwitch;

 private:
  int currentStateHash_ = 0;
  int switchCount_ = 0;
  double lastSwitchTime_ = -1.0;
};
