/*
 * Carries one swipe as plain data from the detector to its subscribers: both ends and a direction.
 */
#pragma once
#include <glm/glm.hpp>

#include "platform/scene/reflection.h"

enum class SwipeDirection : int { Up = 0, Down = 1, Left = 2, Right = 3 };

struct SwipeData {
  glm::vec2 StartPosition{0.0f};
  glm::vec2 EndPosition{0.0f};
  SwipeDirection Direction = SwipeDirection::Up;
};

SR_ENUM_NAMES(SwipeDirection, "Up", "Down", "Left", "Right")
