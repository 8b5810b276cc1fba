#pragma once
#include "game/ui/settings_panel.h"
#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// The pause of a race and the way into the settings. During a race a pause button shows; it, the Escape or
// Back key and the window losing focus stop time and open the pause panel (resume, restart, settings, the
// level). Resume counts 3-2-1 with time still stopped, then the race goes on with a clean swipe detector.
// On the title screen a small button opens the settings.
class PauseMenu : public sr::Component {
 public:
  sr::Ref<sr::Entity> pauseButton;
  sr::Ref<sr::Entity> settingsButton;
  sr::Ref<sr::Entity> pausePanel;
  sr::Ref<sr::Text> levelText;
  sr::Ref<sr::Text> countdownText;
  sr::Ref<SettingsPanel> settings;
  // Each number of the count shows this long.
  float countdownStepSeconds = 1.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void UpdateWhilePaused() override;

  // Stops the race and shows the panel; nothing outside a race, or while the panel is up.
  void Pause();
  // Starts the count; the race goes on when it ends.
  void Resume();
  // Plays the level again from its title screen, the way the lose panel's button does.
  void Restart();
  void OpenSettings();
  // What Escape and Back do: close the settings, stop the count, resume, or pause the race.
  void Back();

  bool IsPaused() const { return pausedByMenu_; }
  bool IsCountingDown() const { return countdownLeft_ > 0.0; }

  static void Reflect(sr::TypeBuilder<PauseMenu>& b);

 private:
  enum class Stage { Title, Racing, Over };

  void SubscribeToNecessaryEvents();
  void EnterStage(Stage stage);
  void ShowPanel();
  void ShowCount();
  void EndPause();
  // Time runs again and the menu holds no pause or count any more.
  void LiftPause();
  void SettingsClosed();
  void ShowButtons();

  Stage stage_ = Stage::Title;
  bool pausedByMenu_ = false;
  double countdownLeft_ = 0.0;
  int shownCount_ = 0;
  int level_ = 1;
  float countdownFontSize_ = 0.0f;
};
