#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/routines/routine.h"

namespace sr {

// Runs the timed routines of all components; each belongs to its owner (a component) and ends with it.
// Entries are slots with generations so that stopped or finished routines can be told apart from live ones.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine synchronously up to its first suspension.
  RoutineHandle Start(Object* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAllOf(const Object* owner);
  bool IsRunning(RoutineHandle handle) const;

  // Resume what waits for the next frame or for a time that has passed.
  void ResumeFrameWaits(double now, uint64_t frame);
  // Resume what waits for a physics step.
  void ResumePhysicsWaits(uint64_t step);

  // Clock as seen by the awaitables.
  double Now() const { return now_; }
  uint64_t Frame() const { return frame_; }
  uint64_t PhysicsStep() const { return step_; }
  void SetClock(double now, uint64_t frame, uint64_t step) {
    now_ = now;
    frame_ = frame;
    step_ = step;
  }
  size_t LiveCount() const;

  // The scheduler whose routine is being set up; awaitables reach it through their promise.
  static constexpr double kEpsilon = 1e-6;

 private:
  struct Entry {
    Routine::Handle handle;
    Ref<Object> owner;
    const Object* ownerRaw = nullptr;
    uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
  };
  void Resume(uint32_t index);
  void Finish(uint32_t index);
  template <class Ready>
  void ResumeWhere(Ready ready);

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  double now_ = 0;
  uint64_t frame_ = 0;
  uint64_t step_ = 0;
};

}  // namespace sr
