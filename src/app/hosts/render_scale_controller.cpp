#include "app/hosts/render_scale_controller.h"

#include <algorithm>
#include <cmath>

#include "app/hosts/frame_stats.h"
#include "platform/core/assert.h"

namespace sr {

namespace {

// An interval past this many refresh periods missed at least one of them.
constexpr double kMissedRefreshes = 1.5;
// Frames whose median interval is under the refresh period x this do not wait for the display: their
// interval is what they cost.
constexpr double kHeldByDisplay = 0.95;

}  // namespace

RenderScaleController::RenderScaleController(double refreshMs, float minScale, float maxScale)
    : budgetMs_(refreshMs),
      lowest_(minScale),
      highest_(std::max(minScale, maxScale)),
      min_(lowest_),
      max_(highest_) {
  SR_ASSERT(std::isfinite(minScale) && std::isfinite(maxScale) && minScale > 0.0f,
            "a scale controller has finite bounds above 0");
  steps_ = static_cast<int>(std::ceil((max_ - min_) / kStep - 1e-4f)) + 1;
  lowestFailed_[0] = lowestFailed_[1] = steps_;
  costs_.assign(static_cast<std::size_t>(steps_) * 2, kUnknown);
  climbed_.reserve(static_cast<std::size_t>(steps_) * 2);
  intervals_.reserve(kWindowFrames);
  gpu_.reserve(2 * kWindowFrames);
}

void RenderScaleController::Fix(float scale) {
  min_ = max_ = std::clamp(scale, lowest_, highest_);
  steps_ = 1;
  step_ = 0;
  lowestFailed_[0] = lowestFailed_[1] = steps_;
  costs_.assign(2, kUnknown);
  climbed_.clear();
  filterRatio_ = kUnknown;
}

float RenderScaleController::ScaleOf(int step) const {
  return std::min(max_, min_ + static_cast<float>(step) * kStep);
}

bool RenderScaleController::Allowed(Level level) const {
  if (level.step < 0 || level.step >= steps_) return false;
  if (heldAntiAliasing_ && *heldAntiAliasing_ != level.antiAliased) return false;
  return level.step < lowestFailed_[0] && (!level.antiAliased || level.step < lowestFailed_[1]);
}

void RenderScaleController::HoldAntiAliasing(std::optional<bool> on) {
  heldAntiAliasing_ = on;
  if (on && *on != antiAliased_) MoveTo({step_, *on});
}

void RenderScaleController::MoveTo(Level level) {
  if (level.step == step_ && level.antiAliased == antiAliased_) return;
  SR_ASSERT(level.step >= 0 && level.step < steps_, "the world's scale stays within the controller's bounds");
  step_ = level.step;
  antiAliased_ = level.antiAliased;
  ++changes_;
  settle_ = kSettleFrames;
  intervals_.clear();
  gpu_.clear();
}

void RenderScaleController::AddGpuTime(double gpuMs, RenderQuality drawnWith) {
  if (!(gpuMs >= 0.0)) return;
  gpuTimed_ = true;
  // Only this level's frames, once they are typical.
  if (seen_ <= kWarmUpFrames || settle_ > 0 || drawnWith.antiAliased != antiAliased_ ||
      std::abs(drawnWith.scale - Scale()) > kStep / 2)
    return;
  if (gpu_.size() < gpu_.capacity()) gpu_.push_back(gpuMs);
}

void RenderScaleController::AddFrame(double intervalMs) {
  if (!(intervalMs >= 0.0)) return;
  if (++seen_ <= kWarmUpFrames) return;
  if (settle_ > 0) {
    --settle_;
    gpu_.clear();
    return;
  }
  intervals_.push_back(intervalMs);
  if (static_cast<int>(intervals_.size()) >= kWindowFrames) EndWindow();
}

void RenderScaleController::EndWindow() {
  const double medianInterval = FrameStats::Percentile(intervals_, 0.5);
  const auto late = std::count_if(intervals_.begin(), intervals_.end(),
                                  [&](double interval) { return interval > budgetMs_ * kMissedRefreshes; });
  const double lateShare = static_cast<double>(late) / static_cast<double>(intervals_.size());
  intervals_.clear();
  const double gpu =
      static_cast<int>(gpu_.size()) >= kMinGpuSamples ? FrameStats::Percentile(gpu_, 0.5) : kUnknown;
  gpu_.clear();

  double cost = gpu;
  if (medianInterval < budgetMs_ * kHeldByDisplay) cost = std::max(cost, medianInterval);
  const bool slow = (cost != kUnknown && cost > budgetMs_ * kSlowFactor) || lateShare > kMissedShare;
  const bool gpuBusy = gpu == kUnknown || gpu >= budgetMs_ * kGpuShare;
  if (slow && gpuBusy) return StepDown();
  // Frames late for another reason (the game's own work, the browser) are no later for more pixels: the
  // GPU's own time decides.
  if (slow) cost = gpu;
  if (cost != kUnknown) {
    Cost({step_, antiAliased_}) = cost;
    const double plain = CostOf({step_, false});
    if (antiAliased_ && plain > 0.0) filterRatio_ = std::max(1.0, cost / plain);
  }
  StepUp(cost);
}

double RenderScaleController::Predict(Level to, double cost) const {
  // From this window's cost, not from what another level cost a while ago: the scene may have changed.
  const double ratio = static_cast<double>(ScaleOf(to.step)) / static_cast<double>(ScaleOf(step_));
  double predicted = cost * ratio * ratio;
  if (to.antiAliased != antiAliased_) {
    if (filterRatio_ == kUnknown) return kUnknown;
    predicted = to.antiAliased ? predicted * filterRatio_ : predicted / filterRatio_;
  }
  return predicted;
}

void RenderScaleController::StepUp(double cost) {
  const Level current{step_, antiAliased_};
  const Level filtered{step_, true};
  const auto climb = [&](Level to) {
    climbed_.push_back(current);
    MoveTo(to);
  };
  if (cost == kUnknown) {
    // Frames that wait for the display, and no timer: only a try says whether the next step fits. The
    // scale first; the filter once the scale can climb no more.
    if (const Level up{step_ + 1, antiAliased_}; Allowed(up))
      climb(up);
    else if (!antiAliased_ && Allowed(filtered))
      climb(filtered);
    return;
  }
  const double limit = budgetMs_ * kSpareFactor;
  // The filter's cost is learnt once, where it is cheapest to try.
  if (!antiAliased_ && filterRatio_ == kUnknown && Allowed(filtered) && cost * kFilterTrialFactor <= limit) {
    climb(filtered);
    return;
  }
  // The level predicted to fit with the most steps (of the scale, or the filter), the cheaper of equals.
  Level best = current;
  int bestSteps = step_ + antiAliased_;
  double bestCost = cost;
  for (int step = 0; step < steps_; ++step) {
    for (const bool smoothed : {false, true}) {
      const Level level{step, smoothed};
      const int steps = step + smoothed;
      if (!Allowed(level) || steps < bestSteps) continue;
      // Of two levels worth the same, the filter gives way to a scale step that costs less, never the
      // other way round: no change it makes can be undone by the next.
      if (steps == step_ + antiAliased_ && !(antiAliased_ && !smoothed)) continue;
      const double predicted = Predict(level, cost);
      if (predicted == kUnknown || predicted > limit) continue;
      if (steps > bestSteps || predicted < bestCost) {
        best = level;
        bestSteps = steps;
        bestCost = predicted;
      }
    }
  }
  if (best.step == step_ && best.antiAliased == antiAliased_) return;
  // A step at a time towards it, each measured before the next is predicted.
  climb({best.step > step_ ? step_ + 1 : step_, best.antiAliased});
}

void RenderScaleController::StepDown() {
  const Level plain{step_, false}, lower{step_ - 1, antiAliased_};
  const bool canDrop = (antiAliased_ && Allowed(plain)) || Allowed(lower) || !climbed_.empty();
  // At the bottom there is nothing to give back, and nothing to remember.
  if (!canDrop) return;
  lowestFailed_[antiAliased_] = std::min(lowestFailed_[antiAliased_], step_);
  while (!climbed_.empty()) {
    const Level back = climbed_.back();
    climbed_.pop_back();
    if (Allowed(back)) return MoveTo(back);
  }
  if (antiAliased_ && Allowed(plain))
    MoveTo(plain);
  else if (Allowed(lower))
    MoveTo(lower);
}

}  // namespace sr
