#include "app/hosts/render_scale_controller.h"

#include <algorithm>
#include <cmath>

#include "app/hosts/frame_stats.h"
#include "platform/core/assert.h"

namespace sr {

RenderScaleController::RenderScaleController(double budgetMs, float minScale, float maxScale)
    : budgetMs_(budgetMs),
      min_(minScale),
      max_(std::max(minScale, maxScale)),
      scale_(max_),
      ceiling_(max_ + kStep) {
  window_.reserve(kWindowFrames);
}

void RenderScaleController::Fix(float scale) {
  fixed_ = true;
  scale_ = std::clamp(scale, min_, max_);
}

void RenderScaleController::SetScale(float scale) {
  scale = std::clamp(scale, min_, max_);
  SR_ASSERT(scale >= min_ && scale <= max_, "the world's scale stays within the controller's bounds");
  if (scale != scale_) ++changes_;
  scale_ = scale;
}

void RenderScaleController::AddFrame(double intervalMs) {
  if (fixed_ || !(intervalMs >= 0.0)) return;
  if (++seen_ <= kWarmUpFrames) return;
  window_.push_back(intervalMs);
  const int needed = probing_ ? kProbeFrames : kWindowFrames;
  if (static_cast<int>(window_.size()) < needed) return;
  const double median = FrameStats::Percentile(window_, 0.5);
  window_.clear();

  if (probing_) {
    probing_ = false;
    if (median <= budgetMs_ * kSlowFactor) return;
    ceiling_ = scale_;
    // Pixels go with the square of the scale; rounded down to a whole step below full.
    const float guess = static_cast<float>(std::sqrt(budgetMs_ / median)) * scale_;
    const float steps = std::ceil((max_ - guess) / kStep - 1e-4f);
    SetScale(max_ - steps * kStep);
    atFloorAndSlow_ = scale_ <= min_ && median * (min_ * min_) / (max_ * max_) > budgetMs_ * kHeadroomFactor;
    return;
  }
  // At the floor the slack that keeps the scale from swinging does not count, and the headroom does: the
  // frames must leave some of the budget free.
  atFloorAndSlow_ = scale_ <= min_ && median > budgetMs_ * kHeadroomFactor;
  if (median > budgetMs_ * kSlowFactor) {
    if (scale_ > min_) {
      ceiling_ = std::min(ceiling_, scale_);
      SetScale(scale_ - kStep);
    }
  } else if (median < budgetMs_ * kSpareFactor && scale_ + kStep < ceiling_ - 1e-4f && scale_ < max_) {
    SetScale(scale_ + kStep);
  }
}

}  // namespace sr
