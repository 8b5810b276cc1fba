#pragma once
#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

// Turns a pin on an arc by a slider's value: `step` degrees at the slider's maximum, eased by
// `smoothStep` (0 follows at once).
class DirectionalIndicator_Arc : public sr::Component {
 public:
  void Update() override;
  void RotateArrow(float amount);

  static void Reflect(sr::TypeBuilder<DirectionalIndicator_Arc>& b);

 private:
  sr::Ref<sr::Slider> rollBar;
  sr::Ref<sr::RectTransform> pinContainer;
  float step = 90.0f;
  float smoothStep = 0.0f;
  float smoothedAmount = 0.0f;
  glm::vec3 resultRotation{0.0f};
};
