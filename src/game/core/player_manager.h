#pragma once
#include "game/core/singleton.h"

class StickmanEvents;

// Sits on the player's racer and turns its finish into the level's win.
class PlayerManager : public Singleton::Singleton<PlayerManager> {
 public:
  static constexpr const char* kClassName = "PlayerManager";
  void Awake() override;
  void OnEnable() override;
  void Finish();

 private:
  StickmanEvents* stickmanEvents = nullptr;
};
