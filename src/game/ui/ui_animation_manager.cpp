/*
 * Answers the hub's signals by tweening panels into or out of place and by running coroutines that
 * switch effect entities on for a time. OnEnable connects the signals and Start copies the effect
 * references from the holder, so a signal that comes before Start finds no effect to play. Panels
 * are looked up at each use, and a missing one is skipped.
 */
#include "game/ui/ui_animation_manager.h"

#include "game/core/observer.h"
#include "game/hud/position_system.h"
#include "game/hud/race_result_panel.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"
#include "platform/ui/rect_transform.h"

namespace {
constexpr float kPanelSlideTime = 0.8f;
constexpr float kMainMenuCloseTime = 2.0f;
constexpr float kMainMenuHiddenY = 4000.0f;
constexpr double kLosePanelDelay = 2.0;
constexpr float kConfettiTime = 2.5f;
constexpr float kFireworkDelay = 0.5f;
constexpr float kFireworkTime = 0.8f;

// Null both for a missing panel and for one without a RectTransform, so callers need a single
// test.
sr::RectTransform* PanelRect(const sr::Ref<sr::Entity>& panel) {
  sr::Entity* e = panel.Get();
  return e ? e->GetComponent<sr::RectTransform>() : nullptr;
}
}  // namespace

void UIAnimationManager::SubscribeToNecessaryEvents() {
  Observer* hub = Observer::Instance();
  // The hub has to exist by the time this component is enabled; without it nothing is connected
  // until the next enable.
  if (!hub) return;
  hub->OnLoadMainMenu.Subscribe(this, &UIAnimationManager::ShowMainMenu);
  hub->OnStartGame.Subscribe(this, &UIAnimationManager::CloseMainMenu);
  hub->OnWinLevel.Subscribe(this, &UIAnimationManager::ShowWinPanel);
  hub->OnWinLevel.Subscribe([this] { PlayWinEffect(); }, nullptr, this);
  hub->OnLoseLevel.Subscribe([this] { StartCoroutine(SlideLosePanel()); }, nullptr, this);
  hub->OnGetStimulationText.Subscribe(this, &UIAnimationManager::ShowStimulationText);
}

void UIAnimationManager::CacheVFX() {
  EffectsHolder* holder = effectsHolder.Get();
  if (!holder) return;
  confettiVFX = holder->confettiVFX;
  fireworkVFX = holder->fireworkVFX;
  calmConfettiVFX = holder->calmConfettiVFX;
  // The holder names an entity, while the component wanted may sit on one of its children.
  if (sr::Entity* textEntity = holder->stimulText.Get())
    stimulText = textEntity->GetComponentInChildren<StimulationText>();
}

void UIAnimationManager::ShowMainMenu() {
  UIManager* ui = uiManager.Get();
  if (sr::RectTransform* rect = ui ? PanelRect(ui->mainMenuPanel) : nullptr)
    GetEngine().Tweens().AnchorPosY(*rect, 0.0f, kPanelSlideTime);
}

void UIAnimationManager::CloseMainMenu() {
  UIManager* ui = uiManager.Get();
  if (sr::RectTransform* rect = ui ? PanelRect(ui->mainMenuPanel) : nullptr)
    GetEngine().Tweens().AnchorPosY(*rect, kMainMenuHiddenY, kMainMenuCloseTime);
}

void UIAnimationManager::ShowWinPanel() {
  UIManager* ui = uiManager.Get();
  if (sr::RectTransform* rect = ui ? PanelRect(ui->winPanel) : nullptr)
    GetEngine().Tweens().AnchorPosY(*rect, 0.0f, kPanelSlideTime);
}

void UIAnimationManager::PlayWinEffect() {
  // The place at the moment of the win, as the win panel takes it; a scene without a race standing cheers.
  PositionSystem* standing = GetEngine().FindFirst<PositionSystem>();
  const bool celebrated = RaceResultPanel::IsCelebrated(standing ? standing->GetPlayerPositionNumber() : 0);
  // Second place gets the calm confetti, but where the scene has none the full confetti plays
  // whatever the place.
  const sr::Ref<sr::Entity>& effect = celebrated || !calmConfettiVFX.Get() ? confettiVFX : calmConfettiVFX;
  StartCoroutine(PlayUIVFX(effect, 0.0f, kConfettiTime));
}

// The panel is looked up after the wait, so no pointer is held across it. The slide starts 2
// seconds after the loss and ends at 2.8.
sr::Routine UIAnimationManager::SlideLosePanel() {
  co_await sr::WaitSeconds(kLosePanelDelay);
  UIManager* ui = uiManager.Get();
  if (sr::RectTransform* rect = ui ? PanelRect(ui->losePanel) : nullptr)
    GetEngine().Tweens().AnchorPosX(*rect, 0.0f, kPanelSlideTime);
}

void UIAnimationManager::ShowStimulationText(StimulType stimulationTextType) {
  if (StimulationText* text = stimulText.Get()) text->SetTextAndPlay(stimulationTextType);
  // The firework does not depend on the text being shown: it goes on 0.5 seconds after the signal
  // and off at 1.3.
  if (stimulationTextType == StimulType::Insane)
    StartCoroutine(PlayUIVFX(fireworkVFX, kFireworkDelay, kFireworkTime));
}

// The reference is taken by value because the coroutine outlives the call that started it. The
// entity is fetched again after each wait for the same reason.
sr::Routine UIAnimationManager::PlayUIVFX(sr::Ref<sr::Entity> vfx, float delay, float playTime) {
  co_await sr::WaitSeconds(delay);
  if (sr::Entity* e = vfx.Get()) e->SetActive(true);
  co_await sr::WaitSeconds(playTime);
  if (sr::Entity* e = vfx.Get()) e->SetActive(false);
}

void UIAnimationManager::Reflect(sr::TypeBuilder<UIAnimationManager>& b) {
  b.Field("uiManager", &UIAnimationManager::uiManager)
      .Field("effectsHolder", &UIAnimationManager::effectsHolder);
}
