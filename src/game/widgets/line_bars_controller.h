#pragma once
#include <vector>

#include "game/progressbars/go_line_progress_bar.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// The line bar demo: Up raises every bar by `step`, Down lowers it, R starts them all afresh.
class LineBarsController : public sr::Component {
 public:
  std::vector<sr::Ref<GOLineProgressBar>> bars;
  float minValue = 0.0f;
  float maxValue = 100.0f;
  float startValue = 0.0f;
  float step = 10.0f;

  void Start() override;
  void Update() override;
  float Value() const { return value_; }

  static void Reflect(sr::TypeBuilder<LineBarsController>& b);

 private:
  void Restart();
  void Deliver();
  float value_ = 0.0f;
};
