#pragma once
#include <cstdint>

#include "platform/scene/reflection.h"

// Where a bar's image fills from.
enum class FillDirection : int32_t { Original = 0, Reverted = 1 };
// Whether the fill follows the progress or its inverse.
enum class VisualBehaviour : int32_t { SameAsActual = 0, InvertedRelativeToActual = 1 };
// How an update reaches the value and the fill.
enum class SmoothType : int32_t { None = 0, VisuallyOnly = 1, ActuallyAndVisually = 2 };

SR_ENUM_NAMES(FillDirection, "Original", "Reverted")
SR_ENUM_NAMES(VisualBehaviour, "SameAsActual", "InvertedRelativeToActual")
SR_ENUM_NAMES(SmoothType, "None", "VisuallyOnly", "ActuallyAndVisually")
