/*
 * Gives the encouragement words fixed integer values and printable names.
 */
#pragma once
#include <cstdint>

#include "platform/scene/reflection.h"

enum class StimulType : int32_t { None = 0, Good = 1, Perfect = 2, Insane = 3 };

SR_ENUM_NAMES(StimulType, "None", "Good", "Perfect", "Insane")
