/*
 * Hub signals set the static flag at a start and clear it at a win or loss; Start then asks for
 * the main menu.
 */
#include "game/core/game_starter.h"

#include "game/core/observer.h"

void GameStarter::OnEnable() {
  Observer* hub = Observer::Instance();
  if (!hub) return;
  hub->OnStartGame.Subscribe([] { isGameStarted = true; }, nullptr, this);
  hub->OnWinLevel.Subscribe([] { isGameStarted = false; }, nullptr, this);
  hub->OnLoseLevel.Subscribe([] { isGameStarted = false; }, nullptr, this);
}

void GameStarter::Start() {
  if (Observer* hub = Observer::Instance()) hub->OnLoadMainMenu.Raise();
}
