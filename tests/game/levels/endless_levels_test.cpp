// The endless levels' numbers, difficulty and stored progress; the daily race's best times.
#include "game/levels/endless_levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "game/levels/daily_best_file.h"
#include "game/levels/daily_race.h"
#include "platform/prefs/prefs_store.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using sr::EndlessLevels;

// Difficulty depends on how far a level lies past the last designed one, whose number is the
// second argument. It starts at 10 and gains one a level until it stays at 20: with 20 designed
// levels, level 25 is the fifth endless one and gets 10 + 4 = 14, and level 31 is the first at 20.
TEST(EndlessLevels, StartPastTheDesignedOnesAndGrowHarderToAPlateau) {
  const struct {
    int level, difficulty;
  } cases[] = {{21, 10}, {22, 11}, {25, 14}, {30, 19}, {31, 20}, {32, 20}, {500, 20}};
  for (const auto& c : cases) EXPECT_EQ(EndlessLevels::Difficulty(c.level, 20), c.difficulty) << c.level;
  EXPECT_EQ(EndlessLevels::First(20), 21);
  EXPECT_EQ(EndlessLevels::Difficulty(6, 5), 10) << "the first after a shorter build";
  EXPECT_FALSE(EndlessLevels::IsEndless(20, 20));
  EXPECT_TRUE(EndlessLevels::IsEndless(21, 20));
  // The endless numbers stop just below the daily race's scene number, so the two ranges can't
  // overlap.
  EXPECT_TRUE(EndlessLevels::IsEndless(sr::DailyRace::kScene - 1, 20));
  EXPECT_FALSE(EndlessLevels::IsEndless(sr::DailyRace::kScene, 20));
  EXPECT_NE(EndlessLevels::Seed(21), EndlessLevels::Seed(22));
}

TEST(EndlessLevels, ProgressHasAKeyOfItsOwnAndOnlyFinishedUnlocksIt) {
  const fs::path dir = sr::test::MakeTempDir("stickrail-endless-prefs-");
  sr::PrefsStore prefs(dir / "prefs.json", nullptr);
  EXPECT_FALSE(EndlessLevels::Unlocked(&prefs));
  EXPECT_FALSE(EndlessLevels::Unlocked(nullptr));
  // With nothing stored, or no store at all, the answer is the first endless level, 21 after 20
  // designed ones.
  EXPECT_EQ(EndlessLevels::Stored(&prefs, 20), 21);
  EXPECT_EQ(EndlessLevels::Stored(nullptr, 20), 21);
  ASSERT_TRUE(prefs.SetInt("Finished", 1));
  EXPECT_TRUE(EndlessLevels::Unlocked(&prefs));
  // Takes the level just won and stores the one after it.
  EndlessLevels::StoreAfter(&prefs, 21);
  EXPECT_EQ(prefs.GetInt("endlessLevel"), 22);
  EXPECT_EQ(EndlessLevels::Stored(&prefs, 20), 22);
  // The designed levels' progress has to stay untouched by an endless win.
  EXPECT_FALSE(prefs.HasKey("currentLevel"));
  // A hand-edited number that is no endless level plays the first one.
  for (int bad : {20, 3, -1, sr::DailyRace::kScene}) {
    // 20 is the last designed level and kScene the first number past the endless range, so both
    // edges are tried.
    ASSERT_TRUE(prefs.SetInt("endlessLevel", bad));
    EXPECT_EQ(EndlessLevels::Stored(&prefs, 20), 21) << bad;
  }
  fs::remove_all(dir);
}

class DailyBestFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = sr::test::MakeTempDir("stickrail-daily-"); }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  // Days are whole numbers, so day_ + 1 is 2027-01-05, the date the tests below write out in their
  // files.
  const int day_ = *sr::DailyRace::ParseDate("2027-01-04");
};

TEST_F(DailyBestFileTest, KeepsTheFastestTimeOfEachDayInAFileOfItsOwn) {
  sr::PrefsStore prefs(dir_ / "prefs.json", nullptr);
  {
    const auto bests = sr::DailyBestFile::Beside(prefs);
    EXPECT_FALSE(bests->Best(day_));
    ASSERT_TRUE(bests->Offer(day_, 31.4204));
    EXPECT_TRUE(bests->Offer(day_, 33.0));  // slower: not kept, and no failure
    // Times are kept in whole milliseconds: 31.4204 s becomes 31420 ms and reads back as 31.42.
    EXPECT_DOUBLE_EQ(*bests->Best(day_), 31.42);
    ASSERT_TRUE(bests->Offer(day_, 30.5));
    ASSERT_TRUE(bests->Offer(day_ + 1, 40.0));
  }
  // A second object reads the file afresh, which shows that the times reached the disk and not
  // just the first object's memory.
  const sr::DailyBestFile reread(dir_ / "daily.json", sr::PrefsStore::Access::ReadWrite);
  EXPECT_DOUBLE_EQ(*reread.Best(day_), 30.5);
  EXPECT_DOUBLE_EQ(*reread.Best(day_ + 1), 40.0);
  EXPECT_FALSE(reread.Best(day_ - 1));
  EXPECT_NE(sr::test::ReadText(dir_ / "daily.json").find("\"2027-01-04\": 30500"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json")) << "the preferences are not written";
}

TEST_F(DailyBestFileTest, RefusesTimesNoRaceTakesAndIgnoresStoredNonsense) {
  sr::DailyBestFile bests(dir_ / "daily.json", sr::PrefsStore::Access::ReadWrite);
  // The last value is 2147483648 ms, one more than a signed 32-bit integer holds.
  for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 2147483.648})
    EXPECT_FALSE(bests.Offer(day_, bad)) << bad;
  EXPECT_TRUE(bests.Offer(day_, 2147483.0)) << "just below the largest time a file holds";
  // Zero and negative times in a file count as no time for that day.
  sr::test::WriteText(dir_ / "other.json", "{\"2027-01-04\": 0, \"2027-01-05\": -40}");
  const sr::DailyBestFile odd(dir_ / "other.json", sr::PrefsStore::Access::ReadWrite);
  EXPECT_FALSE(odd.Best(day_));
  EXPECT_FALSE(odd.Best(day_ + 1));
}

TEST_F(DailyBestFileTest, IsReadOnlyWhereThePreferencesAre) {
  sr::test::WriteText(dir_ / "daily.json", "{\"2027-01-04\": 35000}");
  const sr::PrefsStore prefs(dir_ / "prefs.json", nullptr, sr::PrefsStore::Access::ReadOnly);
  const auto bests = sr::DailyBestFile::Beside(prefs);
  // 30 s would beat the stored 35 s, so the refusal comes from the read-only access that Beside
  // takes over from the preferences.
  EXPECT_FALSE(bests->Offer(day_, 30.0)) << "kept for the run only, and said so";
  EXPECT_NE(sr::test::ReadText(dir_ / "daily.json").find("35000"), std::string::npos);
}

}  // namespace
