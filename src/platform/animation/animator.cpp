/*
 * Runs a state machine described by an AnimatorController asset. EnsureLoaded turns the
 * definition's names into hashes and indices once, and the setters and Play calls trigger it too,
 * so they work before Awake. Update then advances the state time and takes at most one transition,
 * while Play and CrossFadeInFixedTime switch directly; all of them change state through Enter.
 * State indices are shared by definition_->states and stateHashes_, so the two must keep the same
 * order.
 */
#include "platform/animation/animator.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace sr {

namespace {
// The name getters return references, so the empty result needs storage that outlives the call.
const std::string kEmpty;
}

void Animator::Awake() { EnsureLoaded(); }

void Animator::EnsureLoaded() {
  if (loaded_) return;
  // Set before the load is tried, so a failed load is logged once and not repeated every frame.
  // The animator then has no states, and current_ stays -1.
  loaded_ = true;
  if (controller.empty()) return;
  try {
    definition_ = &GetEngine().Assets().Asset<AnimatorController>(controller);
  } catch (const LoadError& e) {
    Log::Error(std::string("Animator on ") + GetEntity().Name() + ": " + e.what());
    return;
  }
  for (const auto& name : definition_->bools) Param(StringToHash(name), false);
  for (const auto& name : definition_->triggers) Param(StringToHash(name), true);
  for (const auto& state : definition_->states) stateHashes_.push_back(StringToHash(state.name));

  // The definition was validated when it loaded: every name below is known.
  for (const auto& t : definition_->transitions) {
    CompiledTransition c;
    c.from = t.from == AnimatorController::kAnyState ? -1 : FindState(StringToHash(t.from));
    c.to = FindState(StringToHash(t.to));
    for (const auto& cond : t.conditions) {
      // Stored as an index, not a pointer, because Param can grow parameters_ later and move its
      // elements. Parameters are never removed or reordered, so the index stays valid.
      c.conditionParams.push_back(
          static_cast<int>(FindParameter(StringToHash(cond.parameter)) - parameters_.data()));
      c.conditionValues.push_back(cond.value);
    }
    c.exitTime = t.exitTime;
    transitions_.push_back(std::move(c));
  }
  // Without a named default the first state is used; with no states at all nothing is entered.
  int initial = definition_->defaultState.empty() ? (definition_->states.empty() ? -1 : 0)
                                                  : FindState(StringToHash(definition_->defaultState));
  if (initial >= 0) Enter(initial, 0.0f);
}

Animator::Parameter* Animator::FindParameter(int hash) {
  for (auto& p : parameters_)
    if (p.hash == hash) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::FindParameter(int hash) const {
  return const_cast<Animator*>(this)->FindParameter(hash);
}

// An existing parameter keeps its kind, whatever isTrigger says. The returned reference holds only
// until the next parameter is added.
Animator::Parameter& Animator::Param(int hash, bool isTrigger) {
  if (Parameter* p = FindParameter(hash)) return *p;
  // A parameter the definition does not declare still keeps its value, as code may set it before use.
  parameters_.push_back({hash, isTrigger, false});
  return parameters_.back();
}

int Animator::FindState(int hash) const {
  for (size_t i = 0; i < stateHashes_.size(); ++i)
    if (stateHashes_[i] == hash) return static_cast<int>(i);
  return -1;
}

void Animator::SetBool(int hash, bool value) {
  EnsureLoaded();
  Param(hash, false).value = value;
}

// Does not load the definition; an unknown hash, or one registered as a trigger, reads as false.
bool Animator::GetBool(int hash) const {
  const Parameter* p = FindParameter(hash);
  return p && !p->isTrigger && p->value;
}

void Animator::SetTrigger(int hash) {
  EnsureLoaded();
  Param(hash, true).value = true;
}

void Animator::ResetTrigger(int hash) {
  EnsureLoaded();
  if (Parameter* p = FindParameter(hash); p && p->isTrigger) p->value = false;
}

bool Animator::IsTriggerSet(int hash) const {
  const Parameter* p = FindParameter(hash);
  return p && p->isTrigger && p->value;
}

void Animator::WarnNoState(std::string_view name) const {
  Log::Warning("Animator on " + GetEntity().Name() + ": no state " + std::string(name));
}

void Animator::Enter(int state, float timeSeconds) {
  current_ = state;
  stateTime_ = timeSeconds;
  ++stateEntries_;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  EnsureLoaded();
  // Checked here first so that the warning shows the name; the hash overload could only print a
  // number.
  if (FindState(StringToHash(stateName)) < 0) return WarnNoState(stateName);
  Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateHash, int /*layer*/, float normalizedTime) {
  EnsureLoaded();
  int state = FindState(stateHash);
  if (state < 0) return WarnNoState("#" + std::to_string(stateHash));
  // Converts a fraction of the state into seconds: 0.5 of a 2-second state enters at 1 second.
  Enter(state, normalizedTime * definition_->states[state].length);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float duration, int layer,
                                    float fixedTimeOffset, float normalizedTransitionTime) {
  EnsureLoaded();
  if (FindState(StringToHash(stateName)) < 0) return WarnNoState(stateName);
  CrossFadeInFixedTime(StringToHash(stateName), duration, layer, fixedTimeOffset, normalizedTransitionTime);
}

void Animator::CrossFadeInFixedTime(int stateHash, float /*duration*/, int /*layer*/, float fixedTimeOffset,
                                    float /*normalizedTransitionTime*/) {
  EnsureLoaded();
  int state = FindState(stateHash);
  if (state < 0) return WarnNoState("#" + std::to_string(stateHash));
  Enter(state, std::max(0.0f, fixedTimeOffset));
}

const std::string& Animator::CurrentStateName() const {
  return current_ >= 0 ? definition_->states[current_].name : kEmpty;
}

const std::string& Animator::CurrentClip() const {
  if (current_ < 0) return kEmpty;
  const AnimatorState& s = definition_->states[current_];
  return s.clip.empty() ? s.name : s.clip;
}

float Animator::CurrentNormalizedTime() const {
  if (current_ < 0) return 0.0f;
  const AnimatorState& s = definition_->states[current_];
  // A state without length counts as fully played. A looping state is not wrapped, so two and a
  // half passes give 2.5, and an exit time once reached stays reached.
  float n = s.length > 0 ? stateTime_ / s.length : 1.0f;
  return s.loop ? n : std::min(n, 1.0f);
}

bool Animator::ConditionsHold(const CompiledTransition& t) const {
  for (size_t i = 0; i < t.conditionParams.size(); ++i) {
    const Parameter& p = parameters_[t.conditionParams[i]];
    // A trigger only has to be set, and its condition value is ignored; a bool must equal the
    // value.
    if (p.isTrigger ? !p.value : p.value != t.conditionValues[i]) return false;
  }
  if (t.exitTime >= 0 && CurrentNormalizedTime() < t.exitTime) return false;
  // A transition with neither conditions nor an exit time never fires; a negative exit time means
  // there is none.
  return !t.conditionParams.empty() || t.exitTime >= 0;
}

// Clears only the triggers this transition names; other set triggers stay pending for later
// frames.
void Animator::Consume(const CompiledTransition& t) {
  for (int index : t.conditionParams)
    if (parameters_[index].isTrigger) parameters_[index].value = false;
}

void Animator::Update() {
  EnsureLoaded();
  if (current_ < 0) return;
  // Time advances before the transitions are tested, so an exit time can be met in this same
  // frame. A state entered below starts at 0 and gets its first delta next frame.
  stateTime_ += GetEngine().Time().deltaTime;
  // "any" transitions first, so a death wins over whatever the current state would do; one per frame.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : transitions_) {
      bool fromAny = t.from < 0;
      if (fromAny != (pass == 0)) continue;
      // An "any" transition into the current state is skipped, or a condition that stays true
      // would restart it every frame. A transition that names its source state may still lead back
      // to itself.
      if (fromAny ? t.to == current_ : t.from != current_) continue;
      if (!ConditionsHold(t)) continue;
      Consume(t);
      // Conditions are tested in definition order within a pass, so the first match wins;
      // returning here also keeps the loop from testing the new state's transitions.
      Enter(t.to, 0.0f);
      return;
    }
  }
}

}  // namespace sr

void sr::Animator::Reflect(TypeBuilder<Animator>& b) {
  // The definition is loaded with the scene, so a broken one is the scene's load error.
  b.Field("controller", &Animator::controller, [](const std::string& name, const FieldContext& ctx) {
    if (!name.empty() && ctx.assets) LoadAssetFor<AnimatorController>(name, ctx);
  });
}
