#include <gtest/gtest.h>

#include "platform/core/object.h"

namespace {

struct Thing : sr::Object {};

// The debug, asan and fuzz builds stop at a broken invariant instead of corrupting the object table.
TEST(Invariants, AnObjectReleasedTwiceStopsTheCheckedBuilds) {
#if defined(STICKRAIL_ASSERTS)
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

}  // namespace
