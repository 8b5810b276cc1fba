#pragma once
#include "platform/scene/component.h"
#include "platform/splines/rail_spline.h"

// Makes the rail set choose its main rail as the level is created, and aims its own projector at the
// middle rail.
class MainProjector : public sr::Component {
 public:
  void Awake() override;

 private:
  sr::SplineProjector* splineProjector = nullptr;
};
