#pragma once
#include "platform/core/signal.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

// A value between a minimum and a maximum, optionally snapped to whole numbers. The value never leaves
// the range: setting it clamps.
class Slider : public Component {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  // Raised with the new value whenever SetValue changes it.
  Signal<float> onValueChanged;

  void Awake() override { value_ = Constrain(value_); }

  float Value() const { return value_; }
  void SetValue(float value);
  // 0 at the minimum, 1 at the maximum (0 for an empty range), for drawing the handle.
  float NormalizedValue() const;

  static void Reflect(TypeBuilder<Slider>& b);

 private:
  float Constrain(float value) const;
  float value_ = 0.0f;
};

}  // namespace sr
