/*
 * Keeps a number within a range: Awake and SetValue both pass it through Constrain, and SetValue
 * raises its signal only when the constrained result differs.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/field_codecs.h"

namespace sr {

float Slider::Constrain(float value) const {
  // A reversed range still clamps between its two ends.
  float lo = std::min(minValue, maxValue);
  float hi = std::max(minValue, maxValue);
  // Clamping would let NaN through, since comparisons with it are false.
  if (std::isnan(value)) value = lo;
  value = std::clamp(value, lo, hi);
  // Rounding can leave a fractional range: in 0 to 2.6, 2.6 rounds to 3 and comes back to 2.
  if (wholeNumbers) value = std::clamp(std::round(value), std::ceil(lo), std::floor(hi));
  return value;
}

void Slider::SetValue(float value) {
  float constrained = Constrain(value);
  if (constrained == value_) return;
  value_ = constrained;
  onValueChanged.Raise(value_);
}

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

}  // namespace sr

void sr::Slider::Reflect(TypeBuilder<Slider>& b) {
  b.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value_);
}
