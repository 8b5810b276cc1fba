#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/swipe_graph.h"

namespace sr {

// What a headless race of the player's trolley looked like, frame by frame.
struct RaceTrace {
  struct Frame {
    double time;  // the run's clock after the frame, as an input script counts it
    float z;
    float speed;
    int rail;  // 0 left, 1 middle, 2 right; -1 on none
  };
  int result = 0;  // 1 won, -1 lost, 0 still running when the race was given up
  std::vector<Frame> frames;
};

// A scripted player's plan: the start pressed, then these swipes and nothing else.
struct PlannedSwipe {
  int step;   // -1 one rail left, +1 one rail right
  double at;  // the script's time of the swipe
};
using SwipePlan = std::vector<PlannedSwipe>;

// The fewest swipes that win a level. The swipe graph gives a lower bound; plans of that many swipes are
// raced, each swipe at the earliest, the middle and the latest of its window as a scripted player would make
// it (the times read off the race of the plan so far), until one wins; if none does, plans of one swipe more.
// So every plan of fewer swipes than the one found that the graph allows has been raced and lost, or the
// graph shows none exists. A race the pilot won with fewer changes of rail than any plan raced so far ends
// the search too, as does running out of races.
class FewestSwipesSearch {
 public:
  using Racer = std::function<RaceTrace(const SwipePlan&)>;
  struct Found {
    int lowerBound = -1;   // from the graph; -1 when it shows no way to the finish
    int fewest = -1;       // the swipes of the fewest that won; -1 when none did
    bool proven = false;   // false: the races ran out, and only `fewest` or more is known
    bool byPilot = false;  // the pilot's race was the fewest: no plan of fewer swipes won
    SwipePlan plan;        // the plan that won, unless by the pilot
    int races = 0;
  };

  // `frameSeconds` is the races' frame time.
  FewestSwipesSearch(const SwipeGraph& graph, Racer race, double frameSeconds);
  // `pilotChanges`: the changes of rail in a race the pilot won, or -1.
  Found Run(int pilotChanges, int mostRaces);

  // A swipe is made this far inside its window at each end, in units and in seconds of riding: the trolley
  // is 2 units long and slides sideways for 0.15 s, with a frame more for the swipe to register.
  static constexpr double kClearance = 2.0;
  static constexpr double kSlideSeconds = 0.2;
  // Two swipes of a plan are at least this many frames apart, so one finger lifts before it lands again.
  static constexpr int kFramesBetweenSwipes = 3;
  // Plans of more swipes than this are not tried.
  static constexpr int kMostSwipes = 64;
  // The frames of a trace on which a scripted player would swipe into `window` from `rail`: the earliest, the
  // middle and the latest within the clearance (the middle one alone when the window is narrower), after
  // `notBefore`.
  static std::vector<RaceTrace::Frame> SwipeFrames(const RaceTrace& trace, int rail,
                                                   const SwipeGraph::Window& window, double notBefore);

 private:
  // The race of a plan, raced once; null when the races have run out.
  const RaceTrace* Race(const SwipePlan& plan);
  // Whether a plan that starts with `plan` and makes `left` more swipes wins; the trolley is on `stretch`,
  // which it came onto at `entry`.
  bool Explore(SwipePlan& plan, int stretch, double entry, int left);

  const SwipeGraph& graph_;
  Racer race_;
  double frameSeconds_;
  int mostRaces_ = 0;
  bool outOfRaces_ = false;
  std::map<std::string, RaceTrace> raced_;
};

}  // namespace sr
