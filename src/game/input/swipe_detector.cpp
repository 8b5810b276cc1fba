/*
 * Reads the frame's touches and keeps two points, the start and the end of a gesture. A touch that
 * begins sets the start; one that ends sets the end and has the pair measured. If it moved far
 * enough, the longer axis picks the direction and OnSwipe is raised.
 */
#include "game/input/swipe_detector.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

SwipeDetector::SwipeDetector() : OnSwipe([](SwipeData) {}) {}

void SwipeDetector::MobileInput() {
  for (const sr::Touch& touch : GetEngine().GetInput().Touches()) {
    if (touch.claimedByUI) continue;
    if (touch.phase == sr::TouchPhase::Began) {
      fingerUpPosition = touch.position;
      hasGestureStart_ = true;
    } else if (touch.phase == sr::TouchPhase::Ended && hasGestureStart_) {
      // Against what the names suggest, fingerDownPosition is the end of the gesture and
      // fingerUpPosition its start.
      fingerDownPosition = touch.position;
      DetectSwipe();
    }
  }
}

void SwipeDetector::DetectSwipe() {
  if (!SwipeDistanceCheckMet()) return;
  SwipeDirection direction;
  // From (100, 100) to (130, 180) the vertical 80 beats the horizontal 30, and the positive
  // difference means Up. Equal distances count as horizontal.
  if (IsVerticalSwipe())
    direction = fingerDownPosition.y - fingerUpPosition.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
  else
    direction = fingerDownPosition.x - fingerUpPosition.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
  SendSwipe(direction);
  // Moved only after SendSwipe, which reads both points. The next gesture is measured from here
  // unless a new touch sets its own start.
  fingerUpPosition = fingerDownPosition;
}

bool SwipeDetector::SwipeDistanceCheckMet() const {
  // Each axis is tested alone and strictly: with a minimum of 20, a move of 19 on both axes is no
  // swipe.
  return VerticalMovementDistance() > minDistanceForSwipe ||
         HorizontalMovementDistance() > minDistanceForSwipe;
}

bool SwipeDetector::IsVerticalSwipe() const {
  return VerticalMovementDistance() > HorizontalMovementDistance();
}

float SwipeDetector::VerticalMovementDistance() const {
  return std::abs(fingerDownPosition.y - fingerUpPosition.y);
}

float SwipeDetector::HorizontalMovementDistance() const {
  return std::abs(fingerDownPosition.x - fingerUpPosition.x);
}

void SwipeDetector::SendSwipe(SwipeDirection direction) {
  SwipeData data;
  data.StartPosition = fingerUpPosition;
  data.EndPosition = fingerDownPosition;
  data.Direction = direction;
  OnSwipe.Raise(data);
}

void SwipeDetector::Reflect(sr::TypeBuilder<SwipeDetector>& b) {
  b.Field("minDistanceForSwipe", &SwipeDetector::minDistanceForSwipe);
}
