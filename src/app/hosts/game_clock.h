#pragma once

namespace sr {

// Turns the real time between presented frames into whole game steps, so a race takes the same wall
// time at 18 frames/s as at 60: a slow frame runs several steps, a fast one may run none. Every step is
// the same length, so the game sees the frame time the headless runs use and a trolley never jumps far
// enough in one step to pass through a wall. A stall (a drag of the window, a swapped-out process) is
// dropped rather than replayed in a burst.
class GameClock {
 public:
  static constexpr double kStepSeconds = 1.0 / 60.0;
  static constexpr double kMaxCatchUpSeconds = 0.25;
  // A frame a little short of a step still runs one, and the debt is paid back by the next: display
  // intervals wobble about the step, and a strict test would alternate between no step and two.
  static constexpr double kEarlySeconds = kStepSeconds * 0.25;

  // Adds the real time since the last frame. A stall longer than kMaxCatchUpSeconds counts as one step.
  void AddRealTime(double seconds);
  // Takes one step of `dt` seconds if it is due; the loop calls it until it says no.
  bool TakeStep(double dt = kStepSeconds);
  // Forgets time owed, after a pause: the game resumes where it stopped.
  void Reset() { owed_ = 0.0; }

  double Owed() const { return owed_; }
  int StallsDropped() const { return stallsDropped_; }

 private:
  double owed_ = 0.0;
  int stallsDropped_ = 0;
};

}  // namespace sr
