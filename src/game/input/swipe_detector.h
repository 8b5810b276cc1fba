#pragma once
#include <glm/glm.hpp>

#include "game/core/singleton.h"
#include "game/input/swipe_data.h"
#include "platform/core/signal.h"
#include "platform/scene/reflection.h"

// Turns touches into swipes: when a finger lifts far enough from where a gesture began, one of four
// directions is sent once through OnSwipe. Runs at all times, in the menus too, but never sees the touches
// that a menu button claims.
class SwipeDetector : public Singleton::Singleton<SwipeDetector> {
 public:
  static constexpr const char* kClassName = "SwipeDetector";
  SwipeDetector();

  // Starts with a silent default subscriber, so raising it is always safe.
  sr::Signal<SwipeData> OnSwipe;

  void Update() override { MobileInput(); }
  // After a pause: a finger that lifts before a new one goes down is no gesture at all.
  void ForgetGesture() { hasGestureStart_ = false; }

  static void Reflect(sr::TypeBuilder<SwipeDetector>& b);

 private:
  void MobileInput();
  void DetectSwipe();
  bool SwipeDistanceCheckMet() const;
  bool IsVerticalSwipe() const;
  float VerticalMovementDistance() const;
  float HorizontalMovementDistance() const;
  void SendSwipe(SwipeDirection direction);

  // Where the last touch ended.
  glm::vec2 fingerDownPosition{0.0f};
  // Where the current gesture began. Every finger shares this pair: touches are not told apart.
  glm::vec2 fingerUpPosition{0.0f};
  // Pixels along at least one axis that a gesture must exceed to count.
  float minDistanceForSwipe = 20.0f;
  bool hasGestureStart_ = true;
};
