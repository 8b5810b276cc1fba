#include "platform/routines/scheduler.h"

#include "platform/core/assert.h"

namespace sr {

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait.kind = WaitKind::Seconds;
  p.wait.wakeTime = p.scheduler->Now() + seconds;
  p.wait.afterFrame = p.scheduler->Frame();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait.kind = WaitKind::NextFrame;
  p.wait.afterFrame = p.scheduler->Frame();
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait.kind = WaitKind::PhysicsStep;
  p.wait.afterStep = p.scheduler->PhysicsStep();
}

Scheduler::Scheduler() {
  // A race keeps a few dozen routines alive at once; room for them up front.
  entries_.reserve(256);
  free_.reserve(256);
}

Scheduler::~Scheduler() {
  for (auto& e : entries_)
    if (e.live && e.handle) e.handle.destroy();
}

RoutineHandle Scheduler::Start(Object* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
    SR_ASSERT(!entries_[index].live, "a routine slot on the free list is not in use");
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.push_back({});
    // Room for every slot to come free, so that ending a routine never allocates.
    if (free_.capacity() < entries_.capacity()) free_.reserve(entries_.capacity());
  }
  Entry& e = entries_[index];
  e.handle = h;
  e.owner = Ref<Object>(owner);
  e.ownerRaw = owner;
  e.live = true;
  e.running = false;
  e.stopRequested = false;
  h.promise().scheduler = this;
  RoutineHandle handle{index, e.generation};
  Resume(index);
  return handle;
}

void Scheduler::Resume(uint32_t index) {
  Entry& e = entries_[index];
  e.running = true;
  e.handle.promise().wait.kind = WaitKind::None;
  Routine::Handle h = e.handle;
  h.resume();
  // The vector may have grown during the resume; look the entry up again.
  Entry& after = entries_[index];
  after.running = false;
  if (h.done() || after.stopRequested) Finish(index);
}

void Scheduler::Finish(uint32_t index) {
  SR_ASSERT(index < entries_.size(), "a routine handle names a slot of this scheduler");
  Entry& e = entries_[index];
  if (!e.live) return;
  if (e.running) {
    // Stopped from inside its own body: destroy once it has suspended.
    e.stopRequested = true;
    return;
  }
  e.handle.destroy();
  e.handle = {};
  e.live = false;
  e.owner.Reset();
  e.ownerRaw = nullptr;
  if (++e.generation == 0) e.generation = 1;
  free_.push_back(index);
  SR_ASSERT(free_.size() <= entries_.size(), "no routine slot is on the free list twice");
}

void Scheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Finish(handle.index);
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  if (!handle || handle.index >= entries_.size()) return false;
  const Entry& e = entries_[handle.index];
  return e.live && e.generation == handle.generation && !e.stopRequested;
}

void Scheduler::StopAllOf(const Object* owner) {
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].live && entries_[i].ownerRaw == owner) Finish(i);
}

template <class Ready>
void Scheduler::ResumeWhere(Ready ready) {
  // Routines started during this pass wait for a later one: only the entries present now are looked at,
  // and a fresh entry in a reused slot is recognised by its generation.
  const size_t count = entries_.size();
  for (uint32_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (!e.live || e.running || e.stopRequested) continue;
    if (!e.owner) {  // owner destroyed
      Finish(i);
      continue;
    }
    if (ready(e.handle.promise().wait)) Resume(i);
  }
}

void Scheduler::ResumeFrameWaits(double now, uint64_t frame) {
  now_ = now;
  frame_ = frame;
  ResumeWhere([&](const WaitState& w) {
    if (w.kind == WaitKind::NextFrame) return frame > w.afterFrame;
    if (w.kind == WaitKind::Seconds) return frame > w.afterFrame && now + kEpsilon >= w.wakeTime;
    return false;
  });
}

void Scheduler::ResumePhysicsWaits(uint64_t step) {
  step_ = step;
  ResumeWhere([&](const WaitState& w) { return w.kind == WaitKind::PhysicsStep && step > w.afterStep; });
}

size_t Scheduler::LiveCount() const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.live ? 1 : 0;
  return n;
}

}  // namespace sr
