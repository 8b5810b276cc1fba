#pragma once
#include "platform/scene/reflection.h"

// When a rival starts to ride once the race has begun.
enum class DelayActivationType : int { NoDelay = 0, DelayByTime = 1, DelayByTrigger = 2 };

SR_ENUM_NAMES(DelayActivationType, "NoDelay", "DelayByTime", "DelayByTrigger")
