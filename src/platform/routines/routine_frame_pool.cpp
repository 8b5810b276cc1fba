#include "routines/routine_frame_pool.h"

#include <array>
#include <mutex>
#include <new>

namespace sr {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KB; larger ones are rare and go to the heap

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: frames may end during static destruction
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* RoutineFramePool::Allocate(std::size_t size) {
  const std::size_t sizeClass = ClassOf(size);
  if (!kPooled || sizeClass >= kClasses) return ::operator new(size);
  Pool& pool = ThePool();
  {
    std::lock_guard lock(pool.mutex);
    if (FreeBlock* block = pool.free[sizeClass]) {
      pool.free[sizeClass] = block->next;
      return block;
    }
  }
  return ::operator new((sizeClass + 1) * kGranule);
}

void RoutineFramePool::Release(void* frame, std::size_t size) noexcept {
  const std::size_t sizeClass = ClassOf(size);
  if (!kPooled || sizeClass >= kClasses) return ::operator delete(frame);
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  auto* block = static_cast<FreeBlock*>(frame);
  block->next = pool.free[sizeClass];
  pool.free[sizeClass] = block;
}

}  // namespace sr
