#pragma once
#include "platform/routines/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

class StickmanEvents;
namespace sr {
class VirtualCamera;
}

// Shows a racer's nitro visual while its nitro runs; on the player it also widens the follow camera.
class StickmanModificator : public sr::Component {
 public:
  sr::Ref<sr::Entity> nitro;

  void Awake() override;
  void OnEnable() override;

  static void Reflect(sr::TypeBuilder<StickmanModificator>& b);

 private:
  void RestartNitroAnimation();
  sr::Routine NitroAnimation();
  void SetNitroVisible(bool visible);

  sr::Ref<sr::VirtualCamera> camera;
  StickmanEvents* stickmanEvents = nullptr;
  int originCameraFOV = 40;
  int destCameraFOV = 60;
  float pastTime = 0.0f;
  sr::RoutineHandle nitroRun;
};
