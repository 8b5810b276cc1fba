#pragma once
#include "game/core/singleton.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// Loads a generated level (endless, daily) once it has been made, with a card that says so while it is being
// made. After an endless level is won it asks for the next one, so that it is ready, or nearly, when the
// player presses NEXT LEVEL.
class GeneratedLevelLoader : public Singleton::Singleton<GeneratedLevelLoader> {
 public:
  static constexpr const char* kClassName = "GeneratedLevelLoader";

  sr::Ref<sr::Entity> panel;  // the card shown while the level is being made
  sr::Ref<sr::Text> message;
  // The next endless level is asked for this long after a win, once the win panel stands still: where it is
  // made within the frame (the browser) the hitch falls there.
  float askNextAfterSeconds = 1.0f;
  // How long a level that could not be made says so.
  float failureSeconds = 3.0f;

  void OnEnable() override;
  void Update() override;

  // Loads build scene `buildIndex` now if it is made, otherwise once it is.
  void Load(int buildIndex);
  // The scene it waits for, -1 when none.
  int Waiting() const { return waiting_; }

  static void Reflect(sr::TypeBuilder<GeneratedLevelLoader>& b);

 private:
  void AskForTheNext();
  void Show(const std::string& text);
  sr::Routine AskAfterWin(int level);

  int waiting_ = -1;
  double hideAt_ = -1;  // unscaled time at which a failure's card goes
};
