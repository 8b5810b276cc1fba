#pragma once
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/splines/rail_spline.h"
#include "platform/ui/image.h"

// Fills the level bar with the player's progress along the main rail, every frame.
class ProgressBarManager : public sr::Component {
 public:
  void Start() override;
  void Update() override;

  static void Reflect(sr::TypeBuilder<ProgressBarManager>& b);

 private:
  sr::Ref<sr::Image> bar;
  sr::Ref<sr::SplineProjector> projector;
};
