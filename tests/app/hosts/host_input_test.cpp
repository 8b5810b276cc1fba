#include "app/hosts/host_input.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

// What the browser host adds to the SDL paths (input_mapper_test.cpp): cancelled touches, which a phone's
// browser sends when it takes a gesture for itself, and platform finger ids that are large and reused.
TEST(HostInputTest, CancelledFingersFreeTheirIdsAndUnknownFingersAreIgnored) {
  HostInput gathered;
  Input input;
  auto frame = [&] {
    gathered.Flush(input);
    input.BeginFrame();
    return input.Touches();
  };
  gathered.Finger(7001, {10, 20}, TouchPhase::Began);
  gathered.Finger(7002, {30, 40}, TouchPhase::Began);
  gathered.Finger(7001, {11, 21}, TouchPhase::Cancelled);
  gathered.Finger(9999, {0, 0}, TouchPhase::Moved);  // went down before the page had it: nothing to follow
  auto touches = frame();
  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(touches[0].fingerId, 1);
  EXPECT_EQ(touches[1].fingerId, 2);
  EXPECT_EQ(touches[2].fingerId, 1);
  EXPECT_EQ(touches[2].phase, TouchPhase::Cancelled);

  // The freed id is the smallest free one again; the finger still down keeps its own.
  gathered.Finger(7001, {5, 5}, TouchPhase::Began);
  gathered.Finger(7002, {31, 41}, TouchPhase::Moved);
  touches = frame();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].fingerId, 1);
  EXPECT_EQ(touches[1].fingerId, 2);
}

}  // namespace
}  // namespace sr
