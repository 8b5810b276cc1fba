#pragma once
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/slider.h"

// A slider on the same entity that shows a value with a switchable sign.
class DirectionalIndicator_Slider : public sr::Component {
 public:
  void Awake() override;
  void SetValue(int32_t value);
  void ChangeDirection() { toIncrease = !toIncrease; }
  bool ToIncrease() const { return toIncrease; }

  static void Reflect(sr::TypeBuilder<DirectionalIndicator_Slider>& b);

 private:
  sr::Slider* slider = nullptr;
  bool toIncrease = false;
};
