#include "game/ui/event_triggers.h"

#include "game/core/observer.h"
#include "platform/scene/engine.h"

void EventTriggers::Update() {
  sr::Engine& engine = GetEngine();
  if (!engine.DevMode()) return;
  const sr::Input& input = engine.GetInput();
  // Raised directly, not through the guarded win and lose, so they can be pressed any number of times.
  if (input.GetKeyDown(sr::Key::A))
    if (Observer* hub = Observer::Instance()) hub->OnWinLevel.Raise();
  if (input.GetKeyDown(sr::Key::S))
    if (Observer* hub = Observer::Instance()) hub->OnLoseLevel.Raise();
  // F5 plays the level again at once, so an edited level file (reloaded in developer mode) shows at once.
  if (input.GetKeyDown(sr::Key::F5))
    if (Observer* hub = Observer::Instance()) hub->OnRestartGame.Raise();
  if (input.GetKeyDown(sr::Key::W)) {
    stimulationTypeCounter = stimulationTypeCounter + 1 > 3 ? 1 : stimulationTypeCounter + 1;
    if (Observer* hub = Observer::Instance())
      hub->OnGetStimulationText.Raise(static_cast<StimulType>(stimulationTypeCounter));
  }
}
