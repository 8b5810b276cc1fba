#pragma once
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/routines/coroutine_support.h"
#include "platform/routines/routine_frame_pool.h"

namespace sr {

class Scheduler;

// What a suspended routine waits for.
enum class WaitKind { None, Seconds, NextFrame, PhysicsStep };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double wakeTime = 0;      // Seconds: resume once game time reaches it
  uint64_t afterFrame = 0;  // Seconds/NextFrame: resume only in a later frame than this
  uint64_t afterStep = 0;   // PhysicsStep: resume after a later physics step than this
};

// A timed routine: a C++20 coroutine that the engine resumes. Start it with Component::StartCoroutine.
class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Scheduler* scheduler = nullptr;
    static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept {
      RoutineFramePool::Release(frame, size);
    }
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// `co_await WaitSeconds(s)`: resumes once s seconds of game time have passed, never in the same frame.
struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// `co_await NextFrame()`: resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// `co_await NextPhysicsStep()`: resumes after the next fixed physics step.
struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Identifies a started routine so that its owner can stop it; stale handles are ignored.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
};

}  // namespace sr
