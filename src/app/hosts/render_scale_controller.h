#pragma once

#include <vector>

namespace sr {

// Picks the world pass's resolution scale from the measured frame intervals, as mobile games do on weak
// GPUs. A short probe at full scale gives the first guess (a frame's cost taken as all pixels, so the
// guess errs low); then, every window of frames, the scale steps down when the frames miss the budget
// and up when they have plenty to spare. A scale that once missed the budget is never tried again, so the
// scale settles instead of swinging between two levels.
class RenderScaleController {
 public:
  static constexpr int kWarmUpFrames = 4;  // shaders compile and caches fill: not typical
  static constexpr int kProbeFrames = 8;
  static constexpr int kWindowFrames = 30;
  static constexpr float kStep = 0.1f;
  static constexpr double kSlowFactor = 1.1;   // a window's median over budget x this steps down
  static constexpr double kSpareFactor = 0.7;  // under budget x this steps up
  // At the lowest scale frames past budget x this have no room left for extras such as the edge filter:
  // a frame that fills the budget to the brim misses the display's refresh whenever the work varies.
  static constexpr double kHeadroomFactor = 0.9;

  RenderScaleController(double budgetMs, float minScale, float maxScale);

  // Keeps the scale at `scale` whatever the frames take (a setting, a screenshot, a benchmark).
  void Fix(float scale);
  // The interval of a frame just presented at Scale().
  void AddFrame(double intervalMs);

  float Scale() const { return scale_; }
  bool Probing() const { return !fixed_ && probing_; }
  // At the lowest scale and past budget x kHeadroomFactor: nothing more to win from the scale.
  bool AtFloorAndSlow() const { return atFloorAndSlow_; }
  int Changes() const { return changes_; }

 private:
  void SetScale(float scale);

  double budgetMs_;
  float min_, max_;
  float scale_;
  float ceiling_;  // scales at or above this missed the budget
  bool fixed_ = false;
  bool probing_ = true;
  bool atFloorAndSlow_ = false;
  int seen_ = 0;
  int changes_ = 0;
  std::vector<double> window_;
};

}  // namespace sr
