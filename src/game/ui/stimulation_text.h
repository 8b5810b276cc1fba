#pragma once
#include "game/ui/stimul_animations.h"
#include "platform/animation/animator.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// Shows one word of encouragement and pops it with the matching animator state.
class StimulationText : public sr::Component {
 public:
  StimulAnimations animations;

  void Awake() override;
  // Shows the word and restarts its state; ignored while an "Insane" text is marked as playing.
  void SetTextAndPlay(StimulType textTypeToSet);
  // A word is popping: its state plays and has not yet gone back to hidden.
  bool IsShowing() const;
  // Takes the word off the screen at once.
  void Hide();
  bool IsInsanePlaying() const { return isInsanePlaying; }
  void SetIsInsanePlaying(bool playing) { isInsanePlaying = playing; }

  static void Reflect(sr::TypeBuilder<StimulationText>& b);

 private:
  sr::Animator* UIanimator = nullptr;
  sr::Text* text = nullptr;
  bool isInsanePlaying = false;
};
