#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sr {

// The work of each frame (the engine step and the drawing, not the wait for the display) and its draw calls.
class FrameStats {
 public:
  void Add(double workMs, int drawCalls);
  std::size_t Count() const { return workMs_.size(); }
  double MedianMs() const { return Percentile(workMs_, 0.5); }
  double P99Ms() const { return Percentile(workMs_, 0.99); }
  int MedianDrawCalls() const;
  // "frame work: median X ms, p99 Y ms, draw calls Z"
  std::string Line() const;

  // Nearest rank: the smallest sample that at least `fraction` of the samples do not exceed; 0 when empty.
  static double Percentile(std::vector<double> samples, double fraction);

 private:
  std::vector<double> workMs_;
  std::vector<double> drawCalls_;
};

}  // namespace sr
