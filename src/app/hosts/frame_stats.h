#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "render/render_quality.h"

namespace sr {

// What one presented frame cost. The interval is what the player feels: from one swap to the next,
// including the wait for the display and whatever the driver does inside the swap (a software renderer
// draws there).
struct FrameSample {
  double intervalMs = 0;  // since the previous frame was presented
  double workMs = 0;      // game steps and drawing, before the swap
  double swapMs = 0;      // the swap itself
  int drawCalls = 0;
  float renderScale = 1.0f;  // of the world pass
  AntiAliasing antiAliasing = AntiAliasing::Off;
};

class FrameStats {
 public:
  static constexpr double kLateFrameMs = 33.0;

  void Add(const FrameSample& sample);
  // The GPU's time for a frame, where the driver times it (its results come a few frames late).
  void AddGpuTime(double ms);
  // What draws the frames, as the driver or the browser names it.
  void SetRenderer(const std::string& name) { renderer_ = name; }
  std::size_t Count() const { return interval_.size(); }
  double IntervalMedianMs() const { return Percentile(interval_, 0.5); }
  double IntervalP95Ms() const { return Percentile(interval_, 0.95); }
  double IntervalP99Ms() const { return Percentile(interval_, 0.99); }
  double IntervalMaxMs() const { return Percentile(interval_, 1.0); }
  double FramesPerSecond() const;
  std::size_t LateFrames() const { return lateFrames_; }
  double WorkMedianMs() const { return Percentile(work_, 0.5); }
  double WorkP99Ms() const { return Percentile(work_, 0.99); }
  double SwapMedianMs() const { return Percentile(swap_, 0.5); }
  // 0 when nothing timed the GPU.
  double GpuMedianMs() const { return Percentile(gpu_, 0.5); }
  bool GpuTimed() const { return !gpu_.empty(); }
  int MedianDrawCalls() const;
  float LastRenderScale() const { return lastRenderScale_; }
  AntiAliasing LastAntiAliasing() const { return lastAntiAliasing_; }
  const std::string& Renderer() const { return renderer_; }
  // "frames: N in T s at F/s, interval median X ms, p95 P ms, p99 Y ms, max Z ms, over 33 ms L; work
  //  median W ms, swap median S ms, gpu median G ms (or: gpu not timed); draw calls D; render scale R,
  //  anti-aliasing A; renderer NAME"
  std::string Line() const;

  // Nearest rank: the smallest sample that at least `fraction` of the samples do not exceed; 0 when empty.
  static double Percentile(std::vector<double> samples, double fraction);

 private:
  std::vector<double> interval_;
  std::vector<double> work_;
  std::vector<double> swap_;
  std::vector<double> drawCalls_;
  std::vector<double> gpu_;
  double totalIntervalMs_ = 0;
  std::size_t lateFrames_ = 0;
  float lastRenderScale_ = 1.0f;
  AntiAliasing lastAntiAliasing_ = AntiAliasing::Off;
  std::string renderer_;
};

}  // namespace sr
