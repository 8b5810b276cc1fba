/*
 * Logs swipes through the detector that Awake looks up, so Awake must run before OnEnable
 * subscribes.
 */
#include "game/input/swipe_logger.h"

#include <string>

#include "game/input/swipe_detector.h"
#include "platform/log/log.h"
#include "platform/scene/entity.h"

void SwipeLogger::Awake() {
  swipeDetector = GetEntity().GetComponent<SwipeDetector>();
  // The longest line, with "Right", takes 25 characters, so the buffer does not grow.
  line_.reserve(64);
}

void SwipeLogger::OnEnable() {
  if (swipeDetector) swipeDetector->OnSwipe.Subscribe(this, &SwipeLogger::LogSwipe);
}

void SwipeLogger::LogSwipe(SwipeData data) {
  line_.assign("Swipe in Direction: ").append(sr::EnumName(data.Direction));
  sr::Log::Info(line_);
}
