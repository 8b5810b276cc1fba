#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/render_quality.h"

namespace sr {

// Times the GPU's work of each frame with the driver's timer queries: GL_TIME_ELAPSED (ARB_timer_query,
// core in GL 3.3) on the desktop, EXT_disjoint_timer_query_webgl2 in a browser. A result comes a few
// frames late and keeps the quality its frame was drawn with. A browser reports a disjoint when the GPU's
// clock was disturbed meanwhile (its power state, another tab): every result in flight is thrown away.
class GpuFrameTimer {
 public:
  struct Result {
    double ms = 0.0;
    RenderQuality drawnWith;
  };
  static constexpr int kQueries = 4;            // frames in flight
  static constexpr double kLongestMs = 1000.0;  // a result past this is the driver's mistake

  // Needs a current GL context; nullptr where the driver has no timer.
  static std::unique_ptr<GpuFrameTimer> Create();
  ~GpuFrameTimer();
  GpuFrameTimer(const GpuFrameTimer&) = delete;
  GpuFrameTimer& operator=(const GpuFrameTimer&) = delete;

  // Around a frame's GL work. A frame begun while every query is still in flight goes untimed.
  void Begin(RenderQuality drawnWith);
  void End();
  // The results that came in since the last call, oldest first.
  const std::vector<Result>& Collect();

 private:
  struct Slot {
    unsigned query = 0;
    bool pending = false;
    std::uint64_t order = 0;  // when it was begun
    RenderQuality drawnWith;
  };
  GpuFrameTimer() = default;

  std::array<Slot, kQueries> slots_{};
  Slot* active_ = nullptr;
  std::uint64_t begun_ = 0;
  std::vector<Result> results_;
};

}  // namespace sr
