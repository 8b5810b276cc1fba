/*
 * Runs the pause from the button or Escape to the end of the countdown. Observer events set
 * stage_, which says whether pausing is allowed at all; pausedByMenu_ stays true from Pause until
 * LiftPause, through the panel, the settings and the countdown. Resume only starts the countdown,
 * and UpdateWhilePaused runs it down and ends the pause. ShowButtons works out both buttons from
 * this state, so it has to be called after each change to it.
 */
#include "game/ui/pause_menu.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/observer.h"
#include "game/input/swipe_detector.h"
#include "game/levels/daily_race.h"
#include "game/ui/settings_panel.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace {

constexpr int kCountFrom = 3;
// Each number springs in this much larger and settles over the first part of its step.
constexpr float kCountPop = 0.45f;
constexpr double kCountSettleShare = 0.3;
// Counting down by frame times must not miss the end by a rounding error.
constexpr double kEpsilon = 1e-6;

void SetShown(sr::Entity* entity, bool shown) {
  if (entity) entity->SetActive(shown);
}

}  // namespace

// The size is read before any countdown changes it; ShowCount scales from this value, so the pops
// do not add up.
void PauseMenu::Awake() {
  if (sr::Text* text = countdownText.Get()) countdownFontSize_ = text->fontSize;
}

void PauseMenu::OnEnable() { SubscribeToNecessaryEvents(); }

void PauseMenu::SubscribeToNecessaryEvents() {
  if (SettingsPanel* panel = settings.Get()) panel->OnClosed.Subscribe(this, &PauseMenu::SettingsClosed);
  Observer* hub = Observer::Instance();
  if (!hub) return;
  hub->OnLoadMainMenu.Subscribe([this] { EnterStage(Stage::Title); }, nullptr, this);
  hub->OnStartGame.Subscribe([this] { EnterStage(Stage::Racing); }, nullptr, this);
  hub->OnWinLevel.Subscribe([this] { EnterStage(Stage::Over); }, nullptr, this);
  hub->OnLoseLevel.Subscribe([this] { EnterStage(Stage::Over); }, nullptr, this);
  hub->OnLevelManagerLoaded.Subscribe([this](int level) { level_ = level; }, nullptr, this);
}

void PauseMenu::OnDisable() {
  // The scene is going (a restart, another level): its pause goes with it.
  if (pausedByMenu_) LiftPause();
}

// Leaves the panel and the countdown text as they are; hiding them is up to the caller.
void PauseMenu::LiftPause() {
  pausedByMenu_ = false;
  countdownLeft_ = 0.0;
  GetEngine().SetPaused(false);
}

void PauseMenu::Update() {
  if (GetEngine().GetInput().GetKeyDown(sr::Key::Escape)) Back();
}

void PauseMenu::UpdateWhilePaused() {
  if (GetEngine().GetInput().GetKeyDown(sr::Key::Escape)) {
    Back();
    // A countdown that Back has just started must not lose this frame's time.
    return;
  }
  if (!IsCountingDown()) return;
  countdownLeft_ -= GetEngine().Time().unscaledDeltaTime;
  if (countdownLeft_ <= kEpsilon)
    EndPause();
  else
    ShowCount();
}

void PauseMenu::EnterStage(Stage stage) {
  stage_ = stage;
  ShowButtons();
}

void PauseMenu::ShowButtons() {
  const SettingsPanel* panel = settings.Get();
  const bool settingsOpen = panel && panel->IsOpen();
  SetShown(pauseButton.Get(), stage_ == Stage::Racing && !pausedByMenu_);
  SetShown(settingsButton.Get(), stage_ == Stage::Title && !settingsOpen);
}

// Also called during the countdown: the engine is paused already, so only the count is dropped and
// the panel comes back.
void PauseMenu::Pause() {
  if (stage_ != Stage::Racing) return;
  if (pausedByMenu_ && !IsCountingDown()) return;  // the panel or the settings are up already
  if (!pausedByMenu_) {
    pausedByMenu_ = true;
    GetEngine().SetPaused(true);
    sr::Log::Info("Game paused");
  }
  countdownLeft_ = 0.0;
  ShowPanel();
}

void PauseMenu::ShowPanel() {
  if (sr::Text* text = countdownText.Get()) SetShown(&text->GetEntity(), false);
  if (sr::Text* text = levelText.Get())
    text->text = level_ == sr::DailyRace::kScene ? "DAILY RACE" : "LEVEL " + std::to_string(level_);
  SetShown(pausePanel.Get(), true);
  ShowButtons();
}

void PauseMenu::Resume() {
  if (!pausedByMenu_ || IsCountingDown()) return;
  SetShown(pausePanel.Get(), false);
  countdownLeft_ = kCountFrom * static_cast<double>(countdownStepSeconds);
  // No count has this value, so the first number is seen as new and logged.
  shownCount_ = 0;
  if (sr::Text* text = countdownText.Get()) SetShown(&text->GetEntity(), true);
  // A step of zero seconds ends the pause here, before ShowCount would divide by it.
  if (countdownLeft_ <= kEpsilon)
    EndPause();
  else
    ShowCount();
}

// With a step of 1 and 2.85 left, the count is 3 and 0.15 of its step is gone. That is half of the
// 0.3 it settles in, so the font is 1 + 0.45 * 0.25 = 1.1125 times its size. At 3.0 left it is
// 1.45 times, and from 2.7 down to the next number it is plain.
void PauseMenu::ShowCount() {
  const double step = countdownStepSeconds;
  const int count = std::max(1, static_cast<int>(std::ceil((countdownLeft_ - kEpsilon) / step)));
  if (count != shownCount_) {
    shownCount_ = count;
    sr::Log::Info("Resume in " + std::to_string(count));
  }
  sr::Text* text = countdownText.Get();
  if (!text) return;
  text->text = std::to_string(count);
  const double intoStep = count * step - countdownLeft_;
  const float settle = static_cast<float>(std::clamp(intoStep / (step * kCountSettleShare), 0.0, 1.0));
  text->fontSize = countdownFontSize_ * (1.0f + kCountPop * (1.0f - settle) * (1.0f - settle));
}

void PauseMenu::EndPause() {
  if (sr::Text* text = countdownText.Get()) SetShown(&text->GetEntity(), false);
  // Comes before ShowButtons, which keeps the pause button hidden while pausedByMenu_ is true.
  LiftPause();
  // Nothing the fingers did during the pause may finish as a swipe in the race.
  if (SwipeDetector* detector = GetEngine().FindFirst<SwipeDetector>()) detector->ForgetGesture();
  sr::Log::Info("Game resumed");
  ShowButtons();
}

void PauseMenu::Restart() {
  if (!pausedByMenu_) return;
  LiftPause();
  SetShown(pausePanel.Get(), false);
  sr::Log::Info("Game restarted");
  if (Observer* hub = Observer::Instance()) hub->OnRestartGame.Raise();
}

// The pause itself stays on under the settings; pausedByMenu_ is what tells SettingsClosed to
// bring the pause panel back.
void PauseMenu::OpenSettings() {
  SettingsPanel* panel = settings.Get();
  if (!panel) return;
  // From the title screen, or from the pause panel; never over a running race or an end panel.
  if (stage_ == Stage::Over || (stage_ == Stage::Racing && (!pausedByMenu_ || IsCountingDown()))) return;
  SetShown(pausePanel.Get(), false);
  // ShowButtons asks the panel whether it is open, so the panel must open first.
  panel->Open();
  ShowButtons();
}

void PauseMenu::SettingsClosed() {
  if (pausedByMenu_)
    ShowPanel();
  else
    ShowButtons();
}

// The settings are tested first because pausedByMenu_ is also true when they were opened from the
// pause panel. On the title screen or after the race, the last branch does nothing, as Pause
// accepts only a running race.
void PauseMenu::Back() {
  SettingsPanel* panel = settings.Get();
  if (panel && panel->IsOpen())
    panel->Close();
  else if (pausedByMenu_ && IsCountingDown())
    Pause();
  else if (pausedByMenu_)
    Resume();
  else
    Pause();
}

void PauseMenu::Reflect(sr::TypeBuilder<PauseMenu>& b) {
  b.Field("pauseButton", &PauseMenu::pauseButton)
      .Field("settingsButton", &PauseMenu::settingsButton)
      .Field("pausePanel", &PauseMenu::pausePanel)
      .Field("levelText", &PauseMenu::levelText)
      .Field("countdownText", &PauseMenu::countdownText)
      .Field("settings", &PauseMenu::settings)
      .Field("countdownStepSeconds", &PauseMenu::countdownStepSeconds)
      .Method("Pause", &PauseMenu::Pause)
      .Method("Resume", &PauseMenu::Resume)
      .Method("Restart", &PauseMenu::Restart)
      .Method("OpenSettings", &PauseMenu::OpenSettings);
}
