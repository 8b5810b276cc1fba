/*
 * Searches for the shortest winning swipe plan by deepening: Run fixes a number of swipes, and
 * Explore tries plans of exactly that many, depth first. Each partial plan is raced too, because
 * its trace gives the times at which the next swipe can be made. Race remembers every trace by
 * plan, so a deeper round pays only for plans it has not raced before.
 */
#include "app/fewest_swipes_search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sr {

namespace {

// Times are written to four decimals, so plans that differ by less than that can share one race.
std::string Key(const SwipePlan& plan) {
  std::string key;
  char part[48];
  for (const PlannedSwipe& swipe : plan) {
    std::snprintf(part, sizeof part, "%+d@%.4f;", swipe.step, swipe.at);
    key += part;
  }
  return key;
}

}  // namespace

FewestSwipesSearch::FewestSwipesSearch(const SwipeGraph& graph, Racer race, double frameSeconds)
    : graph_(graph), race_(std::move(race)), frameSeconds_(frameSeconds) {}

std::vector<RaceTrace::Frame> FewestSwipesSearch::SwipeFrames(const RaceTrace& trace, int rail,
                                                              const SwipeGraph::Window& window,
                                                              double notBefore) {
  std::vector<const RaceTrace::Frame*> open, clear;
  for (const RaceTrace::Frame& f : trace.frames) {
    if (f.time < notBefore || f.rail != rail || !(f.z > window.from && f.z < window.to)) continue;
    open.push_back(&f);
    // The margin grows with speed: at 10 units a second it is 2 + 0.2 * 10 = 4 units, so a window
    // from 100 to 120 leaves 104 to 116.
    const double margin = kClearance + kSlideSeconds * f.speed;
    if (f.z >= window.from + margin && f.z <= window.to - margin) clear.push_back(&f);
  }
  const std::vector<const RaceTrace::Frame*>& usable = clear.empty() ? open : clear;
  if (usable.empty()) return {};
  // The middle is taken by distance, not by frame count, since a change of speed spaces the frames
  // unevenly.
  const double middleZ = 0.5 * (usable.front()->z + usable.back()->z);
  const RaceTrace::Frame* middle = *std::min_element(usable.begin(), usable.end(), [&](auto* a, auto* b) {
    return std::abs(a->z - middleZ) < std::abs(b->z - middleZ);
  });
  std::vector<RaceTrace::Frame> frames = {*middle};
  if (clear.empty()) return frames;
  for (const RaceTrace::Frame* f : {usable.front(), usable.back()})
    if (f != middle) frames.push_back(*f);
  return frames;
}

const RaceTrace* FewestSwipesSearch::Race(const SwipePlan& plan) {
  const std::string key = Key(plan);
  // Looked up before the limit is checked, so a plan already raced is still answered once the
  // races have run out. The pointer stays good while Explore recurses, as a std::map does not move
  // its entries when it grows.
  if (auto known = raced_.find(key); known != raced_.end()) return &known->second;
  if (static_cast<int>(raced_.size()) >= mostRaces_) {
    outOfRaces_ = true;
    return nullptr;
  }
  return &raced_.emplace(key, race_(plan)).first->second;
}

bool FewestSwipesSearch::Explore(SwipePlan& plan, int stretch, double entry, int left) {
  const RaceTrace* trace = Race(plan);
  if (!trace) return false;
  if (left == 0) return trace->result > 0;
  const int rail = graph_.Stretches()[static_cast<size_t>(stretch)].rail;
  // The windows that can still lead to the finish with the swipes left, the most promising first.
  struct Way {
    SwipeGraph::Window window;
    int fewest;
  };
  std::vector<Way> ways;
  // Strictly fewer than `left`, because the swipe into the window uses up one itself.
  for (const SwipeGraph::Window& w : graph_.WindowsFrom(stretch, entry))
    if (const int fewest = graph_.FewestChanges(w.stretch, w.from); fewest >= 0 && fewest < left)
      ways.push_back({w, fewest});
  std::stable_sort(ways.begin(), ways.end(), [](const Way& a, const Way& b) { return a.fewest < b.fewest; });
  // The stored time is half a frame before its frame's end; the extra 0.5 makes up for that, so
  // the gap is counted from the frame itself.
  const double notBefore = plan.empty() ? 0.0 : plan.back().at + (kFramesBetweenSwipes + 0.5) * frameSeconds_;
  for (const Way& way : ways) {
    const int step = graph_.Stretches()[static_cast<size_t>(way.window.stretch)].rail - rail;
    for (const RaceTrace::Frame& f : SwipeFrames(*trace, rail, way.window, notBefore)) {
      // Landing at f.z: still a way to the finish from there?
      const int fewest = graph_.FewestChanges(way.window.stretch, f.z);
      if (fewest < 0 || fewest >= left) continue;
      // The swipe is queued for the frame that ends at f.time: half a frame early, so the time is met.
      plan.push_back({step, f.time - 0.5 * frameSeconds_});
      const bool won = Explore(plan, way.window.stretch, f.z, left - 1);
      // Returns without the pop, so the caller's plan holds the winning swipes.
      if (won) return true;
      plan.pop_back();
      if (outOfRaces_) return false;
    }
  }
  return false;
}

FewestSwipesSearch::Found FewestSwipesSearch::Run(int pilotChanges, int mostRaces) {
  Found found;
  mostRaces_ = mostRaces;
  outOfRaces_ = false;
  const int start = graph_.StartStretch();
  found.lowerBound = start < 0 ? -1 : graph_.FewestChanges(start, graph_.StartZ());
  if (found.lowerBound < 0) return found;
  for (int swipes = found.lowerBound;; ++swipes) {
    // Tested before any plan of this length is raced: if the pilot won with 3 changes and no plan
    // of 2 won, 3 stands without another race.
    if (pilotChanges >= 0 && swipes >= pilotChanges) {
      found.fewest = pilotChanges;
      found.proven = found.byPilot = true;
      break;
    }
    SwipePlan plan;
    if (Explore(plan, start, graph_.StartZ(), swipes)) {
      found.fewest = swipes;
      found.proven = true;
      found.plan = std::move(plan);
      break;
    }
    if (outOfRaces_) {
      found.fewest = swipes;  // every count below is searched out, this one not
      break;
    }
    if (swipes >= kMostSwipes) {
      found.fewest = swipes + 1;
      break;
    }
  }
  // Counts the remembered races, including those of an earlier Run on the same object, which also
  // use up `mostRaces`.
  found.races = static_cast<int>(raced_.size());
  return found;
}

}  // namespace sr
