#pragma once
#include "game/ui/effects_holder.h"
#include "game/ui/stimul_type.h"
#include "game/ui/stimulation_text.h"
#include "game/ui/ui_manager.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// Slides the screen panels in and out on the hub's signals, plays the win confetti (a calmer one for a finish
// in any place but first) and passes stimulation texts on (with a firework for "Insane").
class UIAnimationManager : public sr::Component {
 public:
  void OnEnable() override { SubscribeToNecessaryEvents(); }
  void Start() override { CacheVFX(); }

  void SubscribeToNecessaryEvents();
  void CacheVFX();
  void ShowMainMenu();
  void CloseMainMenu();
  void ShowWinPanel();
  void ShowStimulationText(StimulType stimulationTextType);

  static void Reflect(sr::TypeBuilder<UIAnimationManager>& b);

 private:
  void PlayWinEffect();
  sr::Routine SlideLosePanel();
  sr::Routine PlayUIVFX(sr::Ref<sr::Entity> vfx, float delay, float playTime);

  sr::Ref<sr::Entity> confettiVFX;
  sr::Ref<sr::Entity> fireworkVFX;
  sr::Ref<sr::Entity> calmConfettiVFX;
  sr::Ref<StimulationText> stimulText;
  sr::Ref<UIManager> uiManager;
  sr::Ref<EffectsHolder> effectsHolder;
};
