#pragma once

#include <cstdint>

namespace sr {

// A slot index plus the generation the slot had when the handle was handed out, so a handle to
// something that was removed stays rejected even after its slot is reused.
template <class Tag>
struct PhysicsHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never handed out: a default handle names nothing

  constexpr explicit operator bool() const { return generation != 0; }
  friend constexpr bool operator==(PhysicsHandle, PhysicsHandle) = default;
};

using BodyId = PhysicsHandle<struct BodyTag>;
using ColliderId = PhysicsHandle<struct ColliderTag>;

}  // namespace sr
