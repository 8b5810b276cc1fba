/*
 * Keeps one panel visible by hiding the whole list before showing the wanted one. The hub is used
 * both ways: its signals choose the panel, and the button methods raise signals on it, so
 * StartGame reaches the gameplay panel through the hub.
 */
#include "game/ui/ui_manager.h"

#include "game/core/observer.h"
#include "platform/scene/field_codecs.h"

void UIManager::SubscribeToNecessaryEvets() {
  Observer* hub = Observer::Instance();
  if (!hub) return;
  hub->OnLoadMainMenu.Subscribe([this] { ActivatePanel(mainMenuPanel.Get()); }, nullptr, this);
  hub->OnStartGame.Subscribe([this] { ActivatePanel(gamePlayPanel.Get()); }, nullptr, this);
  hub->OnLoseLevel.Subscribe([this] { ActivatePanel(losePanel.Get()); }, nullptr, this);
  hub->OnWinLevel.Subscribe([this] { ActivatePanel(winPanel.Get()); }, nullptr, this);
}

void UIManager::CachePanels() {
  // Hiding works from this list, so a panel left out of it would stay visible after a switch.
  allPanels.push_back(mainMenuPanel);
  allPanels.push_back(gamePlayPanel);
  allPanels.push_back(winPanel);
  allPanels.push_back(losePanel);
}

void UIManager::ActivatePanel(sr::Entity* panel) {
  // Has to come first: the wanted panel is in the list too and would be hidden again. A null panel
  // leaves them all hidden.
  DeactivateAllPanels();
  if (panel) panel->SetActive(true);
}

void UIManager::DeactivateAllPanels() {
  for (auto& panel : allPanels)
    if (sr::Entity* e = panel.Get()) e->SetActive(false);
}

void UIManager::StartGame() {
  if (Observer* hub = Observer::Instance()) hub->OnStartGame.Raise();
}

void UIManager::LoadNextLevel() {
  if (Observer* hub = Observer::Instance()) hub->OnLoadNextLevel.Raise();
}

void UIManager::RestartGame() {
  if (Observer* hub = Observer::Instance()) hub->OnRestartGame.Raise();
}

void UIManager::Reflect(sr::TypeBuilder<UIManager>& b) {
  b.Field("mainMenuPanel", &UIManager::mainMenuPanel)
      .Field("gamePlayPanel", &UIManager::gamePlayPanel)
      .Field("losePanel", &UIManager::losePanel)
      .Field("winPanel", &UIManager::winPanel)
      .Method("StartGame", &UIManager::StartGame)
      .Method("LoadNextLevel", &UIManager::LoadNextLevel)
      .Method("RestartGame", &UIManager::RestartGame);
}
