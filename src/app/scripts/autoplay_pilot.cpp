#include "app/scripts/autoplay_pilot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/scripts/input_script.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace sr {

namespace {
// A person's limits: what is more than three seconds ahead at the present speed is too far to read, a new
// sight takes 0.3 s to act on, and one swipe is finished before the next.
constexpr float kLookAheadSeconds = 3.0f;
constexpr float kMinLookAhead = 30.0f;  // world units, while the trolley is still slow
constexpr double kReactionTime = 0.3;
constexpr float kNoPassingSeconds = 1.0f;  // a rail that breaks sooner than this is no way through
constexpr double kSwipeInterval = 0.35;    // seconds between two swipes, as a quick thumb would
constexpr double kButtonDelay = 0.6;       // a person needs a moment to see the button
}  // namespace

Button* AutoplayPilot::FindButton(Engine& engine, KnownButton& known) {
  if (Button* b = known.button.Get()) return b;
  Scene* scene = engine.ActiveScene();
  if (!scene) return nullptr;
  scene->ForEachEntity([&](Entity* e) {
    if (e->Name() != known.name) return true;
    if (Button* b = e->GetComponent<Button>()) {
      known.button = b;
      return false;
    }
    return true;
  });
  return known.button.Get();
}

bool AutoplayPilot::PressIfShown(Engine& engine, KnownButton& known, double frameTime) {
  Button* button = FindButton(engine, known);
  auto* rect =
      button && button->IsActiveAndEnabled() ? button->GetEntity().GetComponent<RectTransform>() : nullptr;
  if (!rect) return false;
  const glm::vec2 centre = rect->ScreenRect().Center();
  if (buttonSeenSince_ < 0) buttonSeenSince_ = frameTime;
  if (frameTime - buttonSeenSince_ < kButtonDelay) return true;
  engine.GetInput().QueueTouch({0, centre, TouchPhase::Began});
  pendingRelease_ = true;
  releaseAt_ = centre;
  buttonSeenSince_ = -1;
  nextActionTime_ = frameTime + kButtonDelay;
  return true;
}

void AutoplayPilot::MeasureReach(const RailSpline& rail, RailReach& reach) {
  reach.beginZ = rail.EvaluatePosition(0.0).z;
  reach.endZ = rail.EvaluatePosition(1.0).z;
  const double length = rail.Length();
  reach.gapsZ.clear();
  for (const glm::vec2& gap : rail.gaps)
    // Its barrier's trigger reaches a little past the gap, and so does the trolley.
    reach.gapsZ.push_back(
        {rail.EvaluatePosition(gap.x / length).z, rail.EvaluatePosition(gap.y / length).z + 4.0f});
}

float AutoplayPilot::RunAhead(const RailReach& rail, float z) {
  if (rail.beginZ > z + 1.0f) return -1.0f;  // not begun yet here: a switch would be refused
  // A gap ends the ride as the rail's end does.
  float end = rail.endZ;
  for (const glm::vec2& gap : rail.gapsZ)
    if (gap.y > z) end = std::min(end, gap.x);
  return end - z;
}

void AutoplayPilot::Steer(Engine& engine, Entity& player, double frameTime) {
  Scene* scene = engine.ActiveScene();
  Entity* railsRoot = scene ? scene->Find("Rails") : nullptr;
  if (!railsRoot) return;
  // A fixed array: the pilot runs every frame of a race, which must not allocate.
  std::array<RailSpline*, 3> rails{};
  const char* const names[3] = {"Left", "Middle", "Right"};
  for (size_t i = 0; i < 3; ++i) {
    Entity* e = railsRoot->FindChild(names[i]);
    rails[i] = e ? e->GetComponent<RailSpline>() : nullptr;
    if (!rails[i]) return;
  }

  glm::vec3 p = player.Position();
  // The rail the trolley is on: the nearest by x.
  int current = 0;
  float best = 1e9f;
  for (int i = 0; i < 3; ++i) {
    float dx = std::abs(
        rails[static_cast<size_t>(i)]->EvaluatePosition(rails[static_cast<size_t>(i)]->Project(p)).x - p.x);
    if (dx < best) {
      best = dx;
      current = i;
    }
  }

  // Walls ahead on each rail.
  RefreshWalls(*scene, *railsRoot);
  if (!reachMeasured_) {
    for (size_t i = 0; i < 3; ++i) MeasureReach(*rails[i], reach_[i]);
    reachMeasured_ = true;
  }
  float wallAhead[3] = {1e9f, 1e9f, 1e9f};
  for (KnownWall& known : walls_) {
    Entity* e = known.wall.Get();
    if (!e || !e->ActiveInHierarchy()) continue;
    if (const std::uint64_t stamp = e->WorldTransformStamp(); stamp != known.placedAt) {
      known.placedAt = stamp;
      known.position = e->Position();
      for (size_t i = 0; i < 3; ++i) {
        glm::vec3 r = rails[i]->EvaluatePosition(rails[i]->Project(known.position));
        known.onRail[i] = std::abs(r.x - known.position.x) < 1.5f;
      }
    }
    const glm::vec3& w = known.position;
    if (w.z < p.z - 1.0f) continue;
    for (size_t i = 0; i < 3; ++i)
      if (known.onRail[i]) wallAhead[i] = std::min(wallAhead[i], w.z - p.z);
  }

  const SplineFollower* follower = player.GetComponent<SplineFollower>();
  const float lookAhead =
      std::max(kMinLookAhead, (follower ? follower->followSpeed : 0.0f) * kLookAheadSeconds);
  auto score = [&](int i) {
    float run = RunAhead(reach_[static_cast<size_t>(i)], p.z);
    if (run < 0) return -1e9f;
    // Beyond the look-ahead every rail looks as good as the next.
    float s = std::min(run, lookAhead);
    if (run < lookAhead) s -= 1000.0f;  // the rail ends or breaks within sight: get off it
    if (wallAhead[i] < lookAhead) s -= 300.0f - wallAhead[i];
    if (i == current) s += 5.0f;  // no needless swipes
    return s;
  };
  int target = current;
  float bestScore = score(current);
  for (int i = 0; i < 3; ++i)
    if (score(i) > bestScore + 1.0f) {
      bestScore = score(i);
      target = i;
    }
  if (target != wantedRail_) {
    wantedRail_ = target;
    wantedSince_ = frameTime;
  }
  if (target == current || frameTime < nextActionTime_ || frameTime - wantedSince_ < kReactionTime) return;
  // One rail at a time, as a swipe moves one rail.
  int step = target < current ? -1 : 1;
  if (score(current + step) < -1e8f) return;
  // Never through a rail that breaks or ends right in front: better a wall than a fall.
  const float speedNow = follower ? follower->followSpeed : 0.0f;
  if (RunAhead(reach_[static_cast<size_t>(current + step)], p.z) < speedNow * kNoPassingSeconds + 5.0f)
    return;
  glm::vec2 centre = engine.GetInput().ScreenSize() * 0.5f;
  engine.GetInput().QueueTouch({0, centre, TouchPhase::Began});
  pendingRelease_ = true;
  releaseAt_ = centre + glm::vec2(step * 200.0f, 0.0f);
  nextActionTime_ = frameTime + kSwipeInterval;
}

void AutoplayPilot::RefreshWalls(Scene& scene, Entity& railsRoot) {
  std::uint64_t railsStamp = 0;
  for (Entity* rail : railsRoot.Children()) railsStamp = std::max(railsStamp, rail->WorldTransformStamp());
  if (wallsRails_ == Ref<Entity>(&railsRoot) && wallsMadeCount_ == ObjectTable::MadeCount() &&
      wallsRailsStamp_ == railsStamp)
    return;
  wallsRails_ = Ref<Entity>(&railsRoot);
  wallsMadeCount_ = ObjectTable::MadeCount();
  wallsRailsStamp_ = railsStamp;
  reachMeasured_ = false;
  walls_.clear();
  // Inactive ones too: a wall may be switched on later.
  scene.ForEachEntity([&](Entity* e) {
    if (e->CompareTag("Obstacle")) walls_.push_back({Ref<Entity>(e)});
  });
}

void AutoplayPilot::BeforeFrame(Engine& engine, double frameTime) {
  if (pendingRelease_) {
    engine.GetInput().QueueTouch({0, releaseAt_, TouchPhase::Ended});
    pendingRelease_ = false;
    return;
  }
  if (frameTime < nextActionTime_) return;
  for (KnownButton& known : buttons_)
    if (PressIfShown(engine, known, frameTime)) return;
  Scene* scene = engine.ActiveScene();
  Entity* player = scene ? scene->Find("Player") : nullptr;
  if (player && player->ActiveInHierarchy()) Steer(engine, *player, frameTime);
}

}  // namespace sr
