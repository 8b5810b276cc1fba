#include "platform/routines/routine_frame_pool.h"

#include <algorithm>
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
// Blocks are carved from chunks of about 8 KB: many small frames (a wall's bricks all wait at once), few
// large.
constexpr std::size_t kChunkBytes = 8192;
constexpr std::size_t kMinChunkBlocks = 4;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};

  // One chunk of blocks of a class onto its free list. Chunks are never given back.
  void Stock(std::size_t sizeClass) {
    const std::size_t blockSize = (sizeClass + 1) * kGranule;
    const std::size_t blocks = std::max(kMinChunkBlocks, kChunkBytes / blockSize);
    auto* chunk = static_cast<char*>(::operator new(blockSize* blocks));
    for (std::size_t i = 0; i < blocks; ++i) {
      auto* block = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
      block->next = free[sizeClass];
      free[sizeClass] = block;
    }
  }
};

Pool& ThePool() {
  static Pool* pool = [] {
    auto* p = new Pool;  // never destroyed: frames may end during static destruction
    // Every class stocked at the first use (about a quarter of a megabyte), so that a race finds its blocks.
    for (std::size_t c = 0; c < kClasses; ++c) p->Stock(c);
    return p;
  }();
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* RoutineFramePool::Allocate(std::size_t size) {
  const std::size_t sizeClass = ClassOf(size);
  if (!kPooled || sizeClass >= kClasses) return ::operator new(size);
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  if (!pool.free[sizeClass]) pool.Stock(sizeClass);
  FreeBlock* block = pool.free[sizeClass];
  pool.free[sizeClass] = block->next;
  return block;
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
