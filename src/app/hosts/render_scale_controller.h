#pragma once

#include <optional>
#include <vector>

#include "render/render_quality.h"

namespace sr {

// Picks what the world is drawn with, its resolution scale and whether its edges are smoothed, from what
// limits the frame. Where the driver times the GPU's work, that is the frame's cost; frames that do not
// wait for the display cost their interval. Frames that do wait (a browser's, a window with vsync) say
// only whether they missed the display's refresh, so a frame shown on time counts as on time however
// short its work was.
//
// It starts at the lowest scale without smoothing and climbs a step a window while the next step is
// predicted to leave a quarter of the budget free (pixels go with the square of the scale), and steps
// back when a window misses its refreshes or leaves under a tenth of the budget. A step costs as much
// as a scale step is worth the edge filter: between the two it takes the cheaper, by their measured
// costs (the filter is tried once where there is room for it, so that its cost is known). A level it
// stepped back from is never tried again, nor anything dearer (a higher scale, or smoothing added), so
// it settles instead of swinging between two levels.
class RenderScaleController {
 public:
  static constexpr int kWarmUpFrames = 4;   // shaders compile and caches fill: not typical
  static constexpr int kSettleFrames = 2;   // after a change: the targets are made again
  static constexpr int kWindowFrames = 30;  // frames a decision is made from
  static constexpr float kStep = 0.1f;
  // A step up is taken when its predicted cost is within budget x this.
  static constexpr double kSpareFactor = 0.75;
  // A measured cost over budget x this leaves too little for the frames that vary: a step down.
  static constexpr double kSlowFactor = 0.9;
  // A window with more than this share of its frames shown a refresh late is too slow.
  static constexpr double kMissedShare = 0.1;
  // Late frames with the GPU busy under budget x this are held up by something else (the game's own
  // work, the browser): a lower scale would not help them.
  static constexpr double kGpuShare = 0.5;
  // Before it is measured, the edge filter is taken to cost at most the frame it smooths again.
  static constexpr double kFilterTrialFactor = 2.0;
  static constexpr int kMinGpuSamples = 10;

  // `refreshMs`: the display's refresh period, the frame's budget.
  RenderScaleController(double refreshMs, float minScale, float maxScale);

  // Keeps the scale at `scale` whatever the frames take (a setting, a screenshot, a benchmark); the
  // smoothing is still chosen.
  void Fix(float scale);
  // The command line's or the player's word on smoothing, or none to leave it to the frames.
  void HoldAntiAliasing(std::optional<bool> on);
  // The interval of a frame just presented at Quality().
  void AddFrame(double intervalMs);
  // The GPU's time for a frame drawn with `drawnWith`; a timer's results come a few frames late.
  void AddGpuTime(double gpuMs, RenderQuality drawnWith);

  RenderQuality Quality() const { return {ScaleOf(step_), antiAliased_}; }
  float Scale() const { return ScaleOf(step_); }
  bool AntiAliased() const { return antiAliased_; }
  // Results have come from a GPU timer.
  bool GpuTimed() const { return gpuTimed_; }
  int Changes() const { return changes_; }

 private:
  struct Level {
    int step;  // of the scale, from the lowest
    bool antiAliased;
  };
  static constexpr double kUnknown = -1.0;

  float ScaleOf(int step) const;
  bool Allowed(Level level) const;
  double& Cost(Level level) { return costs_[static_cast<std::size_t>(level.step * 2 + level.antiAliased)]; }
  double CostOf(Level level) const {
    return costs_[static_cast<std::size_t>(level.step * 2 + level.antiAliased)];
  }
  // What `to` would cost, from what has been measured; kUnknown when nothing says.
  double Predict(Level to, double cost) const;
  void EndWindow();
  void StepUp(double cost);
  void StepDown();
  void MoveTo(Level level);

  double budgetMs_;
  float lowest_, highest_;  // the range a fixed scale is held to
  float min_, max_;         // the scales it chooses from
  int steps_ = 1;
  int step_ = 0;
  bool antiAliased_ = false;
  std::optional<bool> heldAntiAliasing_;
  // The lowest step that failed, without and with smoothing; steps_ when none has.
  int lowestFailed_[2] = {1, 1};
  std::vector<Level> climbed_;  // the levels it stepped up from, the latest last
  std::vector<double> costs_;   // measured, per step and smoothing; kUnknown where not
  double filterRatio_ = kUnknown;
  std::vector<double> intervals_;
  std::vector<double> gpu_;
  int seen_ = 0;
  int settle_ = 0;
  int changes_ = 0;
  bool gpuTimed_ = false;
};

}  // namespace sr
