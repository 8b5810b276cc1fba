#pragma once
#include "platform/scene/component.h"

namespace sr {
class VirtualCamera;
}

// Stops the follow camera once the level is won or lost.
class CameraController : public sr::Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void StopFollow();

 private:
  sr::VirtualCamera* camera = nullptr;
};
