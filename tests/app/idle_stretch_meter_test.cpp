// The moments a race asks the player for something, and the longest stretch between them: a trolley fed to
// the meter frame by frame at 20 units a second.
#include "app/idle_stretch_meter.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

using sr::IdleStretchMeter;
using Thing = IdleStretchMeter::Thing;

constexpr int kLeft = 0, kMiddle = 1, kRight = 2;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kSpeed = 20.0f;

// Rides the trolley from z 0 for `seconds` on the rail `railAt(z)` gives, with `items` on the track; returns
// the moments.
std::vector<double> Ride(
    IdleStretchMeter& meter, double seconds, const std::vector<Thing>& items,
    const std::function<int(float)>& railAt = [](float) { return kMiddle; }) {
  for (int frame = 0; frame * kFrame <= seconds; ++frame) {
    const double t = frame * kFrame;
    const float z = static_cast<float>(t) * kSpeed;
    meter.Frame(t, z, kSpeed, railAt(z), items, {});
  }
  return meter.Moments();
}

std::array<std::vector<float>, 3> Hazards(std::vector<float> left, std::vector<float> middle,
                                          std::vector<float> right) {
  return {std::move(left), std::move(middle), std::move(right)};
}

IdleStretchMeter NoHazards() { return IdleStretchMeter(Hazards({}, {}, {})); }

TEST(IdleStretchMeter, PassingAWallOrPickupOnTheRailOrBesideItIsAMoment) {
  struct Case {
    const char* name;
    Thing item;
    bool moment;
  };
  const Case cases[] = {
      {"on its rail", {100, kMiddle}, true},
      {"on the left rail beside it", {100, kLeft}, true},
      {"on the right rail beside it", {100, kRight}, true},
      {"behind it from the start", {-10, kMiddle}, false},
      {"at the start, never reached", {0, kMiddle}, false},
      {"ahead, not yet reached", {500, kMiddle}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdleStretchMeter meter = NoHazards();
    const std::vector<double> moments = Ride(meter, 10.0, {c.item});
    ASSERT_EQ(moments.size(), c.moment ? 1u : 0u);
    if (c.moment) {
      EXPECT_NEAR(moments[0], 5.0, kFrame);  // z 100 at 20 units a second
    }
  }
  // Two rails across is not beside: from the left rail, a nitro on the right one asks nothing.
  IdleStretchMeter meter = NoHazards();
  EXPECT_TRUE(Ride(meter, 10.0, {{100, kRight}}, [](float) { return kLeft; }).empty());
}

TEST(IdleStretchMeter, LeavingARailThatEndsOrBreaksWithinSightIsAMoment) {
  // Sight is 3 s ahead: 60 units at 20 a second. The trolley leaves the middle rail at z 100.
  const auto leaveAt100 = [](float z) { return z < 100 ? kMiddle : kLeft; };
  struct Case {
    float hazard;
    bool moment;
  };
  for (const Case& c : {Case{150, true}, Case{160, true}, Case{161, false}, Case{90, false}}) {
    SCOPED_TRACE(c.hazard);
    IdleStretchMeter meter(Hazards({}, {c.hazard}, {}));
    const std::vector<double> moments = Ride(meter, 10.0, {}, leaveAt100);
    ASSERT_EQ(moments.size(), c.moment ? 1u : 0u);
    if (c.moment) {
      EXPECT_NEAR(moments[0], 5.0, kFrame);
    }
  }
  // A hazard on the rail it moves to, or on the rail it stays on, is no reason to leave.
  IdleStretchMeter onOther(Hazards({150}, {}, {150}));
  EXPECT_TRUE(Ride(onOther, 10.0, {}, leaveAt100).empty());
  IdleStretchMeter staying(Hazards({}, {150}, {}));
  EXPECT_TRUE(Ride(staying, 10.0, {}).empty());
}

TEST(IdleStretchMeter, ARivalWithinRammingReachIsAMomentEveryFrame) {
  struct Case {
    const char* name;
    float ahead;  // of the trolley, which stands at z 100 on the middle rail
    int rail;
    bool moment;
  };
  const float ahead = IdleStretchMeter::kRamAhead, beside = IdleStretchMeter::kRamBeside;
  const Case cases[] = {
      {"just ahead on its rail", 1, kMiddle, true},
      {"at the reach ahead", ahead, kMiddle, true},
      {"past the reach ahead", ahead + 0.1f, kMiddle, false},
      {"behind on its rail", -1, kMiddle, false},
      {"level beside it", 0, kLeft, true},
      {"at the reach behind beside it", -beside, kRight, true},
      {"at the reach ahead beside it", beside, kLeft, true},
      {"past the reach behind beside it", -beside - 0.1f, kLeft, false},
      {"past the reach ahead beside it", beside + 0.1f, kRight, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IdleStretchMeter meter = NoHazards();
    for (int frame = 0; frame < 3; ++frame)
      meter.Frame(frame * kFrame, 100.0f, kSpeed, kMiddle, {}, {{100.0f + c.ahead, c.rail}});
    EXPECT_EQ(meter.Moments().size(), c.moment ? 3u : 0u);
  }
  // Two rails across is out of reach.
  IdleStretchMeter meter = NoHazards();
  meter.Frame(0, 100.0f, kSpeed, kLeft, {}, {{100.0f, kRight}});
  EXPECT_TRUE(meter.Moments().empty());
}

TEST(IdleStretchMeter, TheLongestStretchIsBoundedByTheStartAndTheFinish) {
  // Walls beside the trolley at z 40, 100 and 220: moments at 2, 5 and 11 s.
  IdleStretchMeter meter = NoHazards();
  Ride(meter, 20.0, {{40, kLeft}, {100, kLeft}, {220, kLeft}});
  struct Case {
    double start, finish, from, to;
  };
  const Case cases[] = {
      {0, 14, 5, 11},          // between two moments
      {0, 18, 11, 18},         // from the last to the finish
      {-6, 12, -6, 2},         // from the start to the first
      {3, 9, 5, 9},            // moments outside the race do not count
      {5.5, 10.5, 5.5, 10.5},  // a race with no moment: all of it
  };
  for (const Case& c : cases) {
    const IdleStretchMeter::Stretch longest = meter.Longest(c.start, c.finish);
    EXPECT_NEAR(longest.from, c.from, kFrame) << c.start << " to " << c.finish;
    EXPECT_NEAR(longest.to, c.to, kFrame) << c.start << " to " << c.finish;
    EXPECT_NEAR(longest.Seconds(), c.to - c.from, 2 * kFrame);
  }
}

}  // namespace
