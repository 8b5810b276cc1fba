/*
 * Checks that the platform library links and reports version 1.
 */
#include <gtest/gtest.h>
namespace sr { int platformVersion(); }
TEST(Smoke, PlatformLinks) { EXPECT_EQ(sr::platformVersion(), 1); }
