/*
 * Runs code that breaks an invariant inside death tests and checks both that the process dies and
 * what it prints. Each breakage happens in a child process, so the test process survives to try
 * the next. Without STICKRAIL_ASSERTS both tests report themselves as skipped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "app/hosts/render_scale_controller.h"
#include "platform/core/object.h"
#include "platform/scene/engine.h"
#include "platform/splines/rail_curve.h"
#include "platform/splines/rail_spline.h"
#include "support/scene_harness.h"

namespace {

struct Thing : sr::Object {};

// The debug, asan and fuzz builds stop at a broken invariant instead of corrupting the object table.
TEST(Invariants, AnObjectReleasedTwiceStopsTheCheckedBuilds) {
#if defined(STICKRAIL_ASSERTS)
  // Declared outside the block because the number must outlive the Thing whose destruction gives
  // the slot up; the Release below is then the second one.
  uint32_t slot = 0;
  {
    Thing thing;
    slot = thing.SlotIndex();
  }
  EXPECT_DEATH(sr::ObjectTable::Release(slot), "an object released twice");
#else
  GTEST_SKIP() << "invariants are checked in the debug, asan and fuzz builds";
#endif
}

// Must stay unregistered, or the case that asks an engine for it would no longer fail.
struct UnregisteredSystem final : sr::EngineSystem {};

// Code that breaks an invariant stops the checked builds at once, where it would otherwise show later as a
// wrong result.
TEST(Invariants, BrokenOnesStopTheCheckedBuilds) {
#if defined(STICKRAIL_ASSERTS)
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    // A std::function lets the lambda that captures nan share one array with those that capture
    // nothing.
    std::function<void()> breakIt;
    // Matched as a regular expression against the child's stderr, so special characters would need
    // escaping.
    const char* says;
  } cases[] = {
      {"a rail curve of unchecked points",
       [] {
         sr::RailCurve curve({{0, 0, 0}});
       },
       "made only of points that Check accepts"},
      {"a follower set to NaN",
       [nan] {
         sr::test::SceneHarness h;
         h.LoadScene(R"({"entities": [{"name": "F", "components": [{"type": "SplineFollower"}]}]})");
         h.Find("F")->GetComponent<sr::SplineFollower>()->SetPercent(nan);
       },
       "not NaN"},
      {"a system no module registered",
       [] {
         sr::test::SceneHarness h;
         h.engine().System<UnregisteredSystem>();
       },
       "made before its module was registered"},
      {"a scale controller without bounds",
       [] {
         sr::RenderScaleController controller(16.0, std::numeric_limits<float>::quiet_NaN(), 1.0f);
         // Death in the constructor or in any of these frames satisfies the case.
         for (int i = 0; i < 100; ++i) controller.AddFrame(100.0);
       },
       "finite bounds above 0"},
  };
  for (const auto& c : cases) EXPECT_DEATH(c.breakIt(), c.says) << c.name;
#else
  GTEST_SKIP() << "invariants are checked in the debug, asan and fuzz builds";
#endif
}

}  // namespace
