/*
 * Awake finds the animator and text on this entity and fills the map from word to state, which
 * SetTextAndPlay and IsShowing both search, so it has to run before them.
 */
#include "game/ui/stimulation_text.h"

#include <algorithm>

#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void StimulationText::Awake() {
  UIanimator = GetEntity().GetComponent<sr::Animator>();
  text = GetEntity().GetComponent<sr::Text>();
  animations.InitStateDictionary();
}

void StimulationText::SetTextAndPlay(StimulType textTypeToSet) {
  if (isInsanePlaying) return;
  auto state = animations.stateDictionary.find(textTypeToSet);
  // None has no word and no state: nothing to show.
  if (state == animations.stateDictionary.end()) return;
  if (text) text->text = sr::EnumName(textTypeToSet);
  if (UIanimator) UIanimator->CrossFadeInFixedTime(state->second, 0.0f, 0, 0.0f, 0.0f);
}

bool StimulationText::IsShowing() const {
  if (!UIanimator || !text || text->text.empty()) return false;
  // The text keeps its word after the pop ends, so the animator must also be in one of the words'
  // states.
  const std::string& state = UIanimator->CurrentStateName();
  return std::any_of(animations.stateDictionary.begin(), animations.stateDictionary.end(),
                     [&](const auto& entry) { return entry.second == state; });
}

void StimulationText::Hide() {
  // The animator is left as it is; the empty text alone makes IsShowing false.
  if (text) text->text.clear();
}

void StimulationText::Reflect(sr::TypeBuilder<StimulationText>& b) {
  b.Field("animations", &StimulationText::animations);
}
