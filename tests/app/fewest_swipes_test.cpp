// The fewest swipes that win: the swipe graph's lower bound from the laid rails, and the search that races
// swipe plans against it, here with a toy race whose trolley rides at a steady speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/fewest_swipes_search.h"
#include "app/swipe_graph.h"

namespace {

using sr::FewestSwipesSearch;
using sr::PlannedSwipe;
using sr::RaceTrace;
using sr::SwipeGraph;
using sr::SwipePlan;

constexpr int kLeft = 0, kMiddle = 1, kRight = 2;
constexpr double kFinish = 500;

SwipeGraph::Rail Rail(double end, std::vector<SwipeGraph::Span> gaps = {}) {
  return {0, end, std::move(gaps)};
}

// The middle rail ends before the finish and the left one runs past it: one swipe left wins.
SwipeGraph OneSwipe() { return SwipeGraph({Rail(560), Rail(440), Rail(380)}, kFinish, kMiddle, 0); }

// The left rail is broken from 150 to 300, the middle one at 60 and it ends at 490; the right one ends at
// 430. The middle rail must be left before 60 and the left one before 150; the left rail is the only one that
// finishes, from 300 on: left, back to the middle, left again.
SwipeGraph ThreeSwipes() {
  return SwipeGraph({Rail(540, {{150, 300}}), Rail(490, {{60, 80}}), Rail(430)}, kFinish, kMiddle, 0);
}

TEST(SwipeGraph, TheRailsAreLaidInStretchesBetweenTheirGaps) {
  // Gaps in any order, one from the rail's start and one past its end.
  const SwipeGraph graph({Rail(100, {{70, 80}, {-5, 10}, {30, 40}, {120, 130}}), Rail(50), Rail(60)}, 45,
                         kMiddle, 5);
  const std::vector<SwipeGraph::Stretch>& s = graph.Stretches();
  ASSERT_EQ(s.size(), 5u);
  const double expected[][3] = {
      {kLeft, 10, 30}, {kLeft, 40, 70}, {kLeft, 80, 100}, {kMiddle, 0, 50}, {kRight, 0, 60}};
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].rail, expected[i][0]) << i;
    EXPECT_EQ(s[i].from, expected[i][1]) << i;
    EXPECT_EQ(s[i].to, expected[i][2]) << i;
  }
  EXPECT_EQ(graph.StartStretch(), 3);
  // A start in a gap is on no stretch; a start at a stretch's end has left it.
  EXPECT_EQ(SwipeGraph({Rail(100, {{20, 40}}), Rail(50), Rail(60)}, 45, kLeft, 30).StartStretch(), -1);
  EXPECT_EQ(SwipeGraph({Rail(100, {{20, 40}}), Rail(50), Rail(60)}, 45, kLeft, 20).StartStretch(), -1);
  EXPECT_EQ(SwipeGraph({Rail(100, {{20, 40}}), Rail(50), Rail(60)}, 45, kLeft, 40).StartStretch(), 1);
}

TEST(SwipeGraph, AStretchFinishesWhenItRunsToTheFinishLine) {
  const double reach = SwipeGraph::kFinishReach;
  struct Case {
    double end;
    bool finishes;
  };
  for (const Case& c :
       {Case{kFinish + 50, true}, Case{kFinish - reach, true}, Case{kFinish - reach - 0.01, false}}) {
    const SwipeGraph graph({Rail(c.end), Rail(100), Rail(100)}, kFinish, kLeft, 0);
    EXPECT_EQ(graph.Finishes(0), c.finishes) << c.end;
  }
  // A stretch that begins past the finish line is never ridden in the race.
  const SwipeGraph late({Rail(700, {{0, 510}}), Rail(100), Rail(100)}, kFinish, kMiddle, 0);
  EXPECT_FALSE(late.Finishes(0));
}

TEST(SwipeGraph, ASwipeGoesOneRailAcrossWhereBothAreLaidAtOnce) {
  // Middle 0-100, broken at 100-130; left from 100 after its gap; right 0-50.
  const SwipeGraph graph({Rail(400, {{0, 100}}), Rail(300, {{100, 130}}), Rail(50)}, kFinish, kMiddle, 0);
  const auto& s = graph.Stretches();
  ASSERT_EQ(s.size(), 4u);  // left 100-400, middle 0-100 and 130-300, right 0-50
  // From the middle's first stretch: onto the right one while both are laid; the left one begins where the
  // middle breaks, so there is no z strictly between where both are.
  std::vector<SwipeGraph::Window> windows = graph.WindowsFrom(1, 0);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(s[static_cast<size_t>(windows[0].stretch)].rail, kRight);
  EXPECT_EQ(windows[0].from, 0);
  EXPECT_EQ(windows[0].to, 50);
  // A trolley already at 20 can only swipe from there on; at 50 the right rail has ended.
  EXPECT_EQ(graph.WindowsFrom(1, 20).front().from, 20);
  EXPECT_TRUE(graph.WindowsFrom(1, 50).empty());
  // From the right rail the left one is two rails away: only the middle.
  for (const SwipeGraph::Window& w : graph.WindowsFrom(3, 0))
    EXPECT_EQ(s[static_cast<size_t>(w.stretch)].rail, kMiddle);
  // From the middle's second stretch onto the left, up to the middle's end, never past the finish.
  windows = graph.WindowsFrom(2, 130);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].from, 130);
  EXPECT_EQ(windows[0].to, 300);
  const SwipeGraph shortRace({Rail(400, {{0, 100}}), Rail(300, {{100, 130}}), Rail(50)}, 200, kMiddle, 0);
  EXPECT_EQ(shortRace.WindowsFrom(2, 130).front().to, 200);
}

TEST(SwipeGraph, TheFewestChangesOfRailToTheFinish) {
  EXPECT_EQ(OneSwipe().FewestChanges(OneSwipe().StartStretch(), 0), 1);
  EXPECT_EQ(ThreeSwipes().FewestChanges(ThreeSwipes().StartStretch(), 0), 3);
  // Started on the finishing rail: none.
  const SwipeGraph onIt({Rail(560), Rail(440), Rail(380)}, kFinish, kLeft, 0);
  EXPECT_EQ(onIt.FewestChanges(onIt.StartStretch(), 0), 0);
  // Coming onto the middle rail's second stretch late: past 430 the right rail has ended, past 490 the
  // middle one; from 300 to 490 the left rail is open.
  const SwipeGraph three = ThreeSwipes();
  ASSERT_EQ(three.Stretches()[3].rail, kMiddle);
  ASSERT_EQ(three.Stretches()[3].from, 80);
  EXPECT_EQ(three.FewestChanges(3, 100), 1);
  EXPECT_EQ(three.FewestChanges(3, 489), 1);
  EXPECT_EQ(three.FewestChanges(3, 490), -1);
  // No rail reaches the finish.
  const SwipeGraph none({Rail(300), Rail(440), Rail(380)}, kFinish, kMiddle, 0);
  EXPECT_EQ(none.FewestChanges(none.StartStretch(), 0), -1);
  // The finishing rail is two across and the middle is broken where the right one is laid: right, then
  // back to the middle after its gap, then left.
  const SwipeGraph around({Rail(600, {{0, 200}}), Rail(450, {{100, 150}}), Rail(300)}, kFinish, kMiddle, 0);
  EXPECT_EQ(around.FewestChanges(around.StartStretch(), 0), 3);
}

// A toy race: the start is pressed at 1 s, and from then on the trolley rides 20 units a second along the
// graph's rails, changing rail a frame after a swipe's time; it falls where its rail is not laid, and also
// where the rail it slides off breaks before the slide is over (like the real trolley, which is on both
// rails for a moment).
class ToyRace {
 public:
  static constexpr double kFrame = 1.0 / 60.0, kSpeed = 20.0, kSlide = 0.15;
  explicit ToyRace(const SwipeGraph& graph) : graph_(graph) {}

  bool Laid(int rail, double z) const {
    for (const SwipeGraph::Stretch& s : graph_.Stretches())
      if (s.rail == rail && z >= s.from && z < s.to) return true;
    return false;
  }

  RaceTrace operator()(const SwipePlan& plan) {
    RaceTrace trace = Ride(plan);
    ++races;
    raced.push_back({plan, trace.result});
    return trace;
  }

  RaceTrace Ride(const SwipePlan& plan) const {
    RaceTrace trace;
    int rail = kMiddle, from = -1;
    double slideEnds = -1;
    size_t next = 0;
    for (int frame = 1; frame < 60 * 60; ++frame) {
      const double t = frame * kFrame;
      const double z = t > 1.0 ? (t - 1.0) * kSpeed : 0.0;
      if (next < plan.size() && t - kFrame >= plan[next].at) {
        from = rail;
        rail += plan[next++].step;
        slideEnds = t + kSlide;
      }
      const bool sliding = t < slideEnds && from >= 0;
      if (!Laid(rail, z) || (sliding && !Laid(from, z))) {
        trace.result = -1;
        return trace;
      }
      trace.frames.push_back({t, static_cast<float>(z), static_cast<float>(kSpeed), rail});
      if (z >= kFinish) {
        trace.result = 1;
        return trace;
      }
    }
    return trace;
  }

  // The plans of `swipes` swipes raced, and how many of them won.
  int Raced(size_t swipes, int* won = nullptr) const {
    int count = 0;
    for (const auto& [plan, result] : raced)
      if (plan.size() == swipes) {
        ++count;
        if (won && result > 0) ++*won;
      }
    return count;
  }

  const SwipeGraph graph_;
  int races = 0;
  std::vector<std::pair<SwipePlan, int>> raced;
};

TEST(FewestSwipesSearch, TheMiddleOfTheWindowWinsAtTheGraphsBound) {
  for (const SwipeGraph& graph : {OneSwipe(), ThreeSwipes()}) {
    ToyRace toy(graph);
    FewestSwipesSearch search(graph, std::ref(toy), ToyRace::kFrame);
    const FewestSwipesSearch::Found found = search.Run(-1, 100);
    const int bound = graph.FewestChanges(graph.StartStretch(), 0);
    EXPECT_EQ(found.lowerBound, bound);
    EXPECT_EQ(found.fewest, bound);
    EXPECT_TRUE(found.proven);
    EXPECT_FALSE(found.byPilot);
    ASSERT_EQ(found.plan.size(), static_cast<size_t>(bound));
    // The race of no swipes, then one race per swipe of the plan: each window's middle worked.
    EXPECT_EQ(found.races, bound + 1);
    EXPECT_EQ(toy.races, found.races);
    EXPECT_EQ(toy.Ride(found.plan).result, 1) << "the plan found wins when raced again";
  }
  // Three swipes: left, back to the middle, left again, each after the one before.
  const SwipeGraph three = ThreeSwipes();
  ToyRace toy(three);
  const FewestSwipesSearch::Found found =
      FewestSwipesSearch(three, std::ref(toy), ToyRace::kFrame).Run(-1, 100);
  ASSERT_EQ(found.plan.size(), 3u);
  EXPECT_EQ(found.plan[0].step, -1);
  EXPECT_EQ(found.plan[1].step, +1);
  EXPECT_EQ(found.plan[2].step, -1);
  EXPECT_LT(found.plan[0].at, found.plan[1].at);
  EXPECT_LT(found.plan[1].at, found.plan[2].at);
}

// The only one-swipe way is a window of 2 units, narrower than the slide: every one-swipe plan the graph
// allows is raced and loses before three swipes are tried. The middle rail is laid from 0 to 100 and from
// 120 to 490, the left one from 98 on, the right one to 200: the way round is right, back to the middle after
// its gap, then left.
SwipeGraph NarrowWindow() {
  return SwipeGraph({Rail(600, {{0, 98}}), Rail(490, {{100, 120}}), Rail(200)}, kFinish, kMiddle, 0);
}

TEST(FewestSwipesSearch, EveryPlanOfFewerSwipesIsRacedBeforeMore) {
  const SwipeGraph graph = NarrowWindow();
  ASSERT_EQ(graph.FewestChanges(graph.StartStretch(), 0), 1);
  ToyRace toy(graph);
  const FewestSwipesSearch::Found found =
      FewestSwipesSearch(graph, std::ref(toy), ToyRace::kFrame).Run(-1, 100);
  EXPECT_EQ(found.lowerBound, 1);
  EXPECT_EQ(found.fewest, 3);
  EXPECT_TRUE(found.proven);
  ASSERT_EQ(found.plan.size(), 3u);
  EXPECT_EQ(found.plan[0].step, +1);
  // The narrow window's frames are all too close to its ends: its middle frame alone is tried, and loses.
  const auto left = std::count_if(toy.raced.begin(), toy.raced.end(),
                                  [](const auto& r) { return r.first.size() == 1 && r.first[0].step < 0; });
  EXPECT_EQ(left, 1);
  // The one- and two-swipe plans raced all lost (a swipe right, then back, are the way round's first steps).
  int won = 0;
  EXPECT_GE(toy.Raced(1, &won) + toy.Raced(2, &won), 3);
  EXPECT_EQ(won, 0);
  EXPECT_EQ(toy.Ride(found.plan).result, 1);
}

TEST(FewestSwipesSearch, ThePilotsRaceEndsTheSearchAndTheRacesAreLimited) {
  const SwipeGraph graph = NarrowWindow();
  {
    // The pilot won with three changes of rail: no plan of three is raced.
    ToyRace toy(graph);
    const auto found = FewestSwipesSearch(graph, std::ref(toy), ToyRace::kFrame).Run(3, 100);
    EXPECT_EQ(found.fewest, 3);
    EXPECT_TRUE(found.proven);
    EXPECT_TRUE(found.byPilot);
    EXPECT_TRUE(found.plan.empty());
    EXPECT_EQ(toy.Raced(3), 0);
    EXPECT_EQ(toy.Raced(1), 1);
  }
  {
    // At the graph's bound already: nothing to race.
    ToyRace toy(graph);
    const auto found = FewestSwipesSearch(graph, std::ref(toy), ToyRace::kFrame).Run(1, 100);
    EXPECT_EQ(found.fewest, 1);
    EXPECT_TRUE(found.byPilot);
    EXPECT_EQ(toy.races, 0);
  }
  {
    // Two races: the one of no swipes and the one-swipe plan. Only "one or more" is known.
    ToyRace toy(graph);
    const auto found = FewestSwipesSearch(graph, std::ref(toy), ToyRace::kFrame).Run(-1, 2);
    EXPECT_EQ(toy.races, 2);
    EXPECT_EQ(found.races, 2);
    EXPECT_FALSE(found.proven);
    EXPECT_EQ(found.fewest, 3) << "every plan of one swipe was raced, and two swipes never finish";
  }
  {
    // One race: only the race of no swipes.
    ToyRace toy(graph);
    const auto found = FewestSwipesSearch(graph, std::ref(toy), ToyRace::kFrame).Run(-1, 1);
    EXPECT_EQ(toy.races, 1);
    EXPECT_FALSE(found.proven);
    EXPECT_EQ(found.fewest, 1);
  }
  {
    // No way to the finish: nothing is raced.
    const SwipeGraph none({Rail(300), Rail(440), Rail(380)}, kFinish, kMiddle, 0);
    ToyRace toy(none);
    const auto found = FewestSwipesSearch(none, std::ref(toy), ToyRace::kFrame).Run(-1, 100);
    EXPECT_EQ(found.lowerBound, -1);
    EXPECT_EQ(found.fewest, -1);
    EXPECT_EQ(toy.races, 0);
  }
}

// The frames a scripted player swipes on: a window from z 100 to 200 ridden at 20 units a second.
TEST(FewestSwipesSearch, ASwipeComesAtTheEarliestTheMiddleAndTheLatestOfItsWindow) {
  RaceTrace trace;
  for (int i = 0; i <= 600; ++i)
    trace.frames.push_back({i * 0.02, static_cast<float>(i * 0.4), 20.0f, kMiddle});
  const double margin = FewestSwipesSearch::kClearance + FewestSwipesSearch::kSlideSeconds * 20.0;  // 6 units
  const SwipeGraph::Window window{0, 100, 200};
  std::vector<RaceTrace::Frame> frames = FewestSwipesSearch::SwipeFrames(trace, kMiddle, window, 0);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_NEAR(frames[0].z, 150, 0.01);           // the middle first
  EXPECT_NEAR(frames[1].z, 100 + margin, 0.01);  // the earliest clear of the window's start
  EXPECT_NEAR(frames[2].z, 200 - margin, 0.01);  // the latest clear of its end
  // Not before a given time: the window starts there.
  frames = FewestSwipesSearch::SwipeFrames(trace, kMiddle, window, 7.0);  // z 140
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_NEAR(frames[1].z, 140, 0.01);
  // Only frames on the rail the swipe is made from.
  EXPECT_TRUE(FewestSwipesSearch::SwipeFrames(trace, kLeft, window, 0).empty());
  // A window narrower than the clearance: its middle frame alone.
  frames = FewestSwipesSearch::SwipeFrames(trace, kMiddle, {0, 100, 110}, 0);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_NEAR(frames[0].z, 105, 0.25);
  // A window just wide enough for the clearance at both ends: one frame, at its middle.
  frames = FewestSwipesSearch::SwipeFrames(trace, kMiddle, {0, 100, 100 + 2 * margin}, 0);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_NEAR(frames[0].z, 100 + margin, 0.01);
  // Open at both ends: a frame exactly at either is outside.
  EXPECT_TRUE(FewestSwipesSearch::SwipeFrames(trace, kMiddle, {0, 100, 100.3}, 0).empty());
  EXPECT_TRUE(FewestSwipesSearch::SwipeFrames(trace, kMiddle, {0, 99.7, 100}, 0).empty());
  // A race that ended before the window: none.
  trace.frames.resize(200);  // up to z 80
  EXPECT_TRUE(FewestSwipesSearch::SwipeFrames(trace, kMiddle, window, 0).empty());
}

}  // namespace
