#pragma once
#include "scene/component.h"

class StickmanMovement : public sr::Component {};
