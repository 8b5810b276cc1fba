#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

// Plays the states of an animator definition: bool and trigger parameters by the hash of their names,
// transitions evaluated every frame, and immediate switches to a named state. There is no blending: a
// switch takes effect at once, and the renderer poses the character from CurrentClip() and the state time.
class Animator : public Component {
 public:
  std::string controller;  // definition asset name (assets/animators/NAME.json)

  // Stable 32-bit FNV-1a of the name, so hashes can be computed once and kept in constants.
  static constexpr int StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
      h ^= static_cast<uint8_t>(c);
      h *= 16777619u;
    }
    return static_cast<int>(h);
  }

  void Awake() override;
  void Update() override;

  void SetBool(int hash, bool value);
  bool GetBool(int hash) const;
  void SetTrigger(int hash);
  void ResetTrigger(int hash);
  bool IsTriggerSet(int hash) const;

  // Enters a state from normalizedTime (0 = its start); layer is accepted for callers' sake, there is one.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
  void Play(int stateHash, int layer = 0, float normalizedTime = 0.0f);
  // No cross-fading here: the state is entered at once at fixedTimeOffset seconds (or at the normalized
  // transition time when that is set).
  void CrossFadeInFixedTime(std::string_view stateName, float duration, int layer = 0,
                            float fixedTimeOffset = 0.0f, float normalizedTransitionTime = 0.0f);
  void CrossFadeInFixedTime(int stateHash, float duration, int layer = 0, float fixedTimeOffset = 0.0f,
                            float normalizedTransitionTime = 0.0f);

  // Empty while there is no definition or no state.
  const std::string& CurrentStateName() const;
  const std::string& CurrentClip() const;
  // Seconds since the current state was entered (from its entry offset).
  float CurrentStateTime() const { return stateTime_; }
  // Passes through the clip: 0 at entry, 1 after one length (clamped to 1 for a clip that does not loop).
  float CurrentNormalizedTime() const;
  // How often the current state has been entered; a restart of the same state counts too.
  int StateEntries() const { return stateEntries_; }
  bool HasState(std::string_view name) const { return FindState(StringToHash(name)) >= 0; }

  static void Reflect(TypeBuilder<Animator>& b);

 private:
  struct Parameter {
    int hash = 0;
    bool isTrigger = false;
    bool value = false;
  };
  struct CompiledTransition {
    int from = -1;  // state index; -1 = any state
    int to = -1;
    std::vector<int> conditionParams;  // indices into parameters_
    std::vector<bool> conditionValues;
    float exitTime = -1.0f;
  };

  Parameter* FindParameter(int hash);
  const Parameter* FindParameter(int hash) const;
  Parameter& Param(int hash, bool isTrigger);
  int FindState(int hash) const;
  void Enter(int state, float timeSeconds);
  bool ConditionsHold(const CompiledTransition& t) const;
  void Consume(const CompiledTransition& t);
  void EnsureLoaded();
  void WarnNoState(std::string_view name) const;

  const AnimatorController* definition_ = nullptr;
  bool loaded_ = false;
  std::vector<int> stateHashes_;
  std::vector<Parameter> parameters_;
  std::vector<CompiledTransition> transitions_;
  int current_ = -1;
  float stateTime_ = 0.0f;
  int stateEntries_ = 0;
};

}  // namespace sr
