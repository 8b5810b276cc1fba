#pragma once
#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// The title screen's ways past the designed levels: ENDLESS, once all of them have been won, plays the
// generated levels from where the player left them; DAILY RACE plays the day's level, the same for everyone.
// Neither shows on its own title. On the daily race's title the day's best time shows.
class PlayModesMenu : public sr::Component {
 public:
  sr::Ref<sr::Entity> endlessButton;
  sr::Ref<sr::Entity> dailyButton;
  sr::Ref<sr::Text> bestText;

  void Start() override;
  void PlayEndless();
  void PlayDaily();

  static void Reflect(sr::TypeBuilder<PlayModesMenu>& b);
};
