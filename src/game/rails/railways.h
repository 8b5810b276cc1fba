#pragma once
#include "platform/scene/reflection.h"

// Index of a rail in the rail set, left to right.
enum class Railways : int { Left = 0, Middle = 1, Right = 2 };

SR_ENUM_NAMES(Railways, "Left", "Middle", "Right")
