#pragma once

class StickmanEvents;

// A stretch of rail that acts on a racer while it is inside: Play on entry, Stop on exit.
class IRailModificator {
 public:
  virtual ~IRailModificator() = default;
  virtual void Play(StickmanEvents& stickmanEvents) = 0;
  virtual void Stop(StickmanEvents& stickmanEvents) = 0;
};
