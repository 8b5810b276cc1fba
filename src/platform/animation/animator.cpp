#include "platform/animation/animator.h"

#include <functional>

#include "scene/type_registry.h"

SR_REGISTER_COMPONENT(sr::Animator)

namespace sr {
int Animator::StringToHash(std::string_view name) { return static_cast<int>(std::hash<std::string_view>{}(name)); }
}  // namespace sr
