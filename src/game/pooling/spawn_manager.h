#pragma once
#include "platform/scene/component.h"

// Placeholder on the pooler demo's manager entity; it does nothing yet.
class SpawnManager : public sr::Component {};
