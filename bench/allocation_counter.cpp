/*
 * Each operator new form here goes through Allocate, which calls Note and then takes memory from
 * malloc or aligned_alloc; free accepts both, so every delete is the same call. Note adds to one
 * process-wide counter while counting is on, whichever thread allocates. Direct malloc calls go
 * uncounted.
 */
#include "allocation_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gCounting{false};
std::atomic<bool> gBacktraces{false};
std::atomic<std::uint64_t> gAllocations{0};
// Set while this thread prints a backtrace: an operator new in there returns early from Note
// instead of recursing, while other threads still count.
thread_local bool tInHook = false;

void Note() {
  if (!gCounting.load(std::memory_order_relaxed) || tInHook) return;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gBacktraces.load(std::memory_order_relaxed)) {
    tInHook = true;  // backtrace() may allocate on its first call
    void* frames[24];
    int n = backtrace(frames, 24);
    static const char kLine[] = "--- allocation\n";
    (void)!write(2, kLine, sizeof kLine - 1);
    backtrace_symbols_fd(frames, n, 2);
    tInHook = false;
  }
}

void* Allocate(std::size_t size, std::size_t alignment = 0) {
  Note();
  // malloc(0) may return null, which would be taken for a failure below.
  if (size == 0) size = 1;
  // aligned_alloc is given a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 =
  // 128.
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

namespace bench {
void StartCountingAllocations() {
  // Zeroed before the switch goes on, so no allocation counted after it is wiped.
  gAllocations = 0;
  gCounting = true;
}
std::uint64_t StopCountingAllocations() {
  gCounting = false;
  return gAllocations.load();
}
void SetAllocationBacktraces(bool on) { gBacktraces = on; }
}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // An exception leaving a noexcept function would terminate the process, so failure becomes null
  // here.
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
