/*
 * Works out the fewest rail changes that bring the player to the finish on three parallel rails.
 * The constructor cuts the rails at their gaps into unbroken stretches, measured in z. WindowsFrom
 * finds where a swipe from one stretch lands on a neighbouring one, and FewestChanges searches
 * over those windows. Of reads the rails, gaps, finish and player position from a loaded scene.
 */
#include "app/swipe_graph.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "game/core/game_constants.h"
#include "game/core/player_manager.h"
#include "game/rails/railways_manager.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_spline.h"

namespace sr {

SwipeGraph::SwipeGraph(const std::array<Rail, 3>& rails, double finishZ, int startRail, double startZ)
    : finishZ_(finishZ), startZ_(startZ) {
  for (int r = 0; r < static_cast<int>(rails.size()); ++r) {
    const Rail& rail = rails[static_cast<size_t>(r)];
    std::vector<Span> gaps = rail.gaps;
    // The sweep below needs gaps in order of their start. Taking the larger end copes with
    // overlaps: on a rail from 0 to 100, gaps 30-40 and 35-50 leave stretches 0-30 and 50-100.
    std::sort(gaps.begin(), gaps.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    double from = rail.beginZ;
    for (const Span& gap : gaps) {
      if (gap.from > from) stretches_.push_back({r, from, std::min(gap.from, rail.endZ)});
      from = std::max(from, gap.to);
    }
    if (rail.endZ > from) stretches_.push_back({r, from, rail.endZ});
  }
  // Half-open, so a start exactly where a gap begins is on no stretch, and start_ then keeps its
  // initial value.
  for (size_t i = 0; i < stretches_.size(); ++i)
    if (stretches_[i].rail == startRail && stretches_[i].from <= startZ && startZ < stretches_[i].to)
      start_ = static_cast<int>(i);
}

bool SwipeGraph::Finishes(int stretch) const {
  const Stretch& s = stretches_[static_cast<size_t>(stretch)];
  return s.from < finishZ_ && s.to + kFinishReach >= finishZ_;
}

// A window is the overlap of two stretches on adjacent rails, clipped to the time after entry and
// before the finish. With stretches 0-50 and 30-80, entry at 35 and the finish at 100, it is 35 to
// 50.
std::vector<SwipeGraph::Window> SwipeGraph::WindowsFrom(int stretch, double after) const {
  std::vector<Window> windows;
  const Stretch& here = stretches_[static_cast<size_t>(stretch)];
  for (size_t i = 0; i < stretches_.size(); ++i) {
    const Stretch& there = stretches_[i];
    if (std::abs(there.rail - here.rail) != 1) continue;
    // Past the finish the race is over.
    const double from = std::max({here.from, there.from, after}),
                 to = std::min({here.to, there.to, finishZ_});
    if (from < to) windows.push_back({static_cast<int>(i), from, to});
  }
  return windows;
}

int SwipeGraph::FewestChanges(int stretch, double entry) const {
  // Breadth first by changes of rail. Of two ways onto a stretch the one that gets there sooner leaves every
  // swipe of the later one open, so each stretch keeps only its earliest entry.
  struct Entry {
    int stretch;
    double z;
  };
  std::vector<double> earliest(stretches_.size(), std::numeric_limits<double>::infinity());
  std::vector<Entry> layer = {{stretch, entry}};
  earliest[static_cast<size_t>(stretch)] = entry;
  // Layer n holds stretches reached with n changes, so the first that finishes gives the minimum.
  // A stretch is queued again only for a strictly earlier entry, which is why swiping back and
  // forth cannot loop forever.
  for (int changes = 0; !layer.empty(); ++changes) {
    std::vector<Entry> next;
    for (const Entry& e : layer) {
      if (Finishes(e.stretch)) return changes;
      for (const Window& w : WindowsFrom(e.stretch, e.z))
        if (w.from < earliest[static_cast<size_t>(w.stretch)]) {
          earliest[static_cast<size_t>(w.stretch)] = w.from;
          next.push_back({w.stretch, w.from});
        }
    }
    layer = std::move(next);
  }
  return -1;
}

std::optional<SwipeGraph> SwipeGraph::Of(Engine& engine) {
  RailwaysManager* set = engine.FindFirst<RailwaysManager>();
  PlayerManager* player = engine.FindFirst<PlayerManager>();
  // The graph has exactly three rails, so a scene with any other number gives no graph.
  if (!set || !player || set->AllRailways().size() != 3) return std::nullopt;
  const auto* follower = player->GetEntity().GetComponent<SplineFollower>();
  std::array<Rail, 3> rails;
  int startRail = -1;
  for (size_t r = 0; r < rails.size(); ++r) {
    const RailSpline* rail = set->AllRailways()[r].Get();
    if (!rail || rail->Length() <= 0) return std::nullopt;
    if (follower && follower->Spline() == rail) startRail = static_cast<int>(r);
    rails[r].beginZ = rail->EvaluatePosition(0).z;
    rails[r].endZ = rail->EvaluatePosition(1).z;
    // Gaps are distances along the rail, while EvaluatePosition takes a fraction: on a rail 200
    // long, a gap from 50 to 60 is looked up at 0.25 and 0.3.
    for (const glm::vec2& gap : rail->gaps)
      rails[r].gaps.push_back({rail->EvaluatePosition(gap.x / rail->Length()).z,
                               rail->EvaluatePosition(gap.y / rail->Length()).z});
  }
  // Infinity doubles as "no finish found"; with several finish triggers the one at the smallest z
  // counts.
  double finishZ = std::numeric_limits<double>::infinity();
  for (Collider* c : engine.FindAll<Collider>())
    if (c->isTrigger && c->GetEntity().CompareTag(GameConstants::TagFinish))
      finishZ = std::min(finishZ, static_cast<double>(c->GetEntity().Position().z));
  if (startRail < 0 || finishZ == std::numeric_limits<double>::infinity()) return std::nullopt;
  return SwipeGraph(rails, finishZ, startRail, player->GetEntity().Position().z);
}

}  // namespace sr
