#pragma once
#include <cstddef>

namespace sr {

// Where routine frames live. A race starts routines every few frames (nitro, walls bursting, rivals
// falling) and the heap must not be touched mid-race, so frames come from size-class free lists that
// keep their blocks for the life of the process. Sanitizer builds use the heap directly, so that a
// frame used after it ended is still caught.
class RoutineFramePool {
 public:
  static void* Allocate(std::size_t size);
  static void Release(void* frame, std::size_t size) noexcept;
};

}  // namespace sr
