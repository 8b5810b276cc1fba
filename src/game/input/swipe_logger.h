#pragma once
#include <string>

#include "game/input/swipe_data.h"
#include "platform/scene/component.h"

class SwipeDetector;

// Writes every swipe of the detector on its entity to the log.
class SwipeLogger : public sr::Component {
 public:
  void Awake() override;
  void OnEnable() override;

 private:
  void LogSwipe(SwipeData data);

  SwipeDetector* swipeDetector = nullptr;
  std::string line_;  // reused: a swipe mid-race must not allocate
};
