// The player's records through whole races of level 1: what the records file keeps, what the win panel and
// the title screen say about it, and a records file the game cannot use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/session/game_session.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/core/player_manager.h"
#include "game/racer/stickman_events.h"
#include "game/records/look_catalogue.h"
#include "game/records/look_shop.h"
#include "game/records/records_keeper.h"
#include "platform/appearance/appearance.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The trailing slash lets a script's bare file name be appended as it is.
const std::string kScripts = std::string(STICKRAIL_SOURCE_DIR) + "/tests/scripts/";

// Every test gets a data folder of its own, and the sessions it starts one after another share it.
// A race therefore builds on what the races before it left in records.json, and the order of races
// within a test matters.
class RecordsTest : public ::testing::Test {
 protected:
  // The GameStarter reset is a static call, so what it clears would otherwise carry over into the
  // next test of this process. The error code overload keeps a failed removal from throwing out of
  // the teardown.
  void TearDown() override {
    GameStarter::ResetForNewRun();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  // Starts straight in scene 1, headless, on the test's own folder, so no race touches a player's
  // real records.
  sr::CommandLine Options(const std::string& script) const {
    sr::CommandLine o;
    o.headless = o.quiet = true;
    o.scene = 1;
    o.script = kScripts + script;
    o.dataDir = dataDir_.string();
    return o;
  }

  // Plays the script on level 1 until the race has ended and the win panel has had a second.
  std::unique_ptr<sr::GameSession> Race(const std::string& script, std::optional<double> from = {}) {
    // A test runs several sessions in one process, so the started state of the race before has to
    // be cleared before this session is built.
    GameStarter::ResetForNewRun();
    sr::CommandLine o = Options(script);
    // Left empty, the race starts where it ordinarily does; 150.0 starts it 150 m along the rail.
    o.from = from;
    auto session = std::make_unique<sr::GameSession>(o);
    EXPECT_EQ(session->Start().Message(), "");
    // Counts the frames since the result stopped being "running"; 60 of them at 1/60 s are the
    // panel's second. The cap of 60 * 60 frames is one minute of game time: a race that never ends
    // leaves the loop still "running", and the caller's check of the result then fails instead of
    // the test hanging.
    int after = 0;
    for (int frame = 0; frame < 60 * 60 && after < 60; ++frame) {
      EXPECT_EQ(session->Frame(1.0f / 60.0f).Message(), "");
      if (session->Result() != "running") ++after;
    }
    // The session is handed back alive so that its panel can be read. Callers drop it before the
    // next race opens the same folder, since a folder held by another keeps its records in memory
    // only.
    return session;
  }

  // The path must lead to an entity with a Text, as nothing here checks for null.
  static glm::vec4 ColourOf(sr::GameSession& session, const std::string& path) {
    return session.GetEngine().ActiveScene()->Find(path)->GetComponent<sr::Text>()->color;
  }
  static std::string TextOf(sr::GameSession& session, const std::string& path) {
    sr::Entity* entity = session.GetEngine().ActiveScene()->Find(path);
    const sr::Text* text = entity ? entity->GetComponent<sr::Text>() : nullptr;
    return text ? text->text : "<none>";
  }

  // Reads the file afresh on each call, so the checks see what has reached the disk and not what
  // the session holds. A missing or broken file makes the parse throw, which fails the test.
  json Records() const { return json::parse(sr::test::ReadText(dataDir_ / "records.json")); }
  // Returns a copy, because the parsed document is a temporary. A level or field that is absent
  // reads as null, which equals none of the expected numbers.
  json Level1() const { return Records()["levels"]["1"]; }

  fs::path dataDir_ = sr::test::MakeTempDir("stickrail-records-");
};

// Four races in one folder: a loss, a win, a faster win and a slower win. Plays go 1, 2, 3, 4 and
// wins 0, 1, 2, 3, while the best time changes at the second and third race alone.
TEST_F(RecordsTest, RacesAreCountedAndOnlyAFasterWinIsANewBest) {
  auto lost = Race("start_only.txt");
  EXPECT_EQ(lost->Result(), "lost");
  lost.reset();
  EXPECT_EQ(Level1()["plays"], 1);
  EXPECT_EQ(Level1()["wins"], 0);
  EXPECT_EQ(Records()["version"], 1);

  auto first = Race("swipe_to_finish.txt");
  ASSERT_EQ(first->Result(), "won");
  // Taken now, while this is the sole win on file; the faster race overwrites it.
  const double firstTime = Level1()["bestTime"];
  // Pressed at 1 s; the left rail is some 30 s long at the level's speeds.
  EXPECT_GT(firstTime, 20.0);
  EXPECT_LT(firstTime, 45.0);
  EXPECT_EQ(Level1()["stars"], 3);
  EXPECT_EQ(Level1()["bestPlace"], 1);
  EXPECT_GT(Level1()["bestScore"].get<int>(), 500);  // the first place's points at least
  EXPECT_EQ(Level1()["plays"], 2);
  EXPECT_EQ(Level1()["wins"], 1);
  char firstText[32];
  // The same two decimals as the panel, so that the texts can be compared whole: 30.5 becomes
  // "30.50 s".
  std::snprintf(firstText, sizeof firstText, "%.2f s", firstTime);
  EXPECT_EQ(TextOf(*first, "Canvas/WinPanel/WinRecord/Card/Time"), std::string("TIME ") + firstText);
  first.reset();

  // Started 150 m along the rail: the same finish sooner.
  auto faster = Race("swipe_to_finish.txt", 150.0);
  ASSERT_EQ(faster->Result(), "won");
  const double bestTime = Level1()["bestTime"];
  // A full second of margin also guarantees that the two times differ once rounded to hundredths,
  // so the texts below cannot match by accident.
  EXPECT_LT(bestTime, firstTime - 1.0);
  char bestText[32];
  std::snprintf(bestText, sizeof bestText, "%.2f s", bestTime);
  EXPECT_EQ(TextOf(*faster, "Canvas/WinPanel/WinRecord/Card/Time"),
            std::string("NEW BEST ") + bestText + " (was " + firstText + ")");
  // In the panel's gold, the other lines in its calm white.
  EXPECT_EQ(ColourOf(*faster, "Canvas/WinPanel/WinRecord/Card/Time"), glm::vec4(1.0f, 0.82f, 0.18f, 1.0f));
  faster.reset();

  auto slower = Race("swipe_to_finish.txt");
  ASSERT_EQ(slower->Result(), "won");
  EXPECT_EQ(Level1()["bestTime"], bestTime);
  // The panel's own time is expected to be that of the first win: the same script over the same
  // fixed frames takes the same time.
  EXPECT_EQ(TextOf(*slower, "Canvas/WinPanel/WinRecord/Card/Time"),
            std::string("TIME ") + firstText + "  BEST " + bestText);
  EXPECT_EQ(ColourOf(*slower, "Canvas/WinPanel/WinRecord/Card/Time"), glm::vec4(0.86f, 0.9f, 1.0f, 1.0f));
  slower.reset();
  EXPECT_EQ(Level1()["plays"], 4);
  EXPECT_EQ(Level1()["wins"], 3);

  // The next start's title screen shows the best and the stars of every level.
  GameStarter::ResetForNewRun();
  sr::GameSession title(Options("start_only.txt"));
  ASSERT_EQ(title.Start().Message(), "");
  // Ten frames are a sixth of a second: the title is read long before a race could end.
  for (int frame = 0; frame < 10; ++frame) ASSERT_EQ(title.Frame(1.0f / 60.0f).Message(), "");
  EXPECT_EQ(TextOf(title, "Canvas/MainMenu/TitleRecords/Best"),
            std::string("BEST ") + bestText + "  \u2605\u2605\u2605");
  // Three stars on one level, out of three for each of the 20 levels.
  EXPECT_EQ(TextOf(title, "Canvas/MainMenu/TitleRecords/Stars"), "\u2605 3 / 60");
}

TEST_F(RecordsTest, AFirstRaceShowsNoBestOnTheTitle) {
  GameStarter::ResetForNewRun();
  sr::GameSession title(Options("start_only.txt"));
  ASSERT_EQ(title.Start().Message(), "");
  for (int frame = 0; frame < 10; ++frame) ASSERT_EQ(title.Frame(1.0f / 60.0f).Message(), "");
  EXPECT_EQ(TextOf(title, "Canvas/MainMenu/TitleRecords/Best"), "");
  EXPECT_EQ(TextOf(title, "Canvas/MainMenu/TitleRecords/Stars"), "\u2605 0 / 60");
  // Showing the title must not create the file; it appears with the first thing worth recording.
  EXPECT_FALSE(fs::exists(dataDir_ / "records.json"));
}

// The seeded 7 plays must be read and counted on to 8 in memory, while the file on disk stays as
// it was.
TEST_F(RecordsTest, ACopyOnAFolderAnotherHoldsKeepsItsRecordsInMemoryOnly) {
  sr::test::WriteText(dataDir_ / "records.json", R"({"version": 1, "levels": {"1": {"plays": 7}}})");
  // flock belongs to the open file description, so this lock stands against the session's own open
  // of the file even though both are in one process. LOCK_NB makes a lock already taken fail at
  // once instead of waiting.
  const int lock = open((dataDir_ / "stickrail.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
  auto won = Race("swipe_to_finish.txt");
  ASSERT_EQ(won->Result(), "won");
  const RecordsKeeper* keeper = won->GetEngine().FindFirst<RecordsKeeper>();
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->Book()->Find(1)->plays, 8);
  EXPECT_EQ(keeper->Book()->Find(1)->wins, 1);
  // The session goes while the lock is still held, so that anything it might write on its way out
  // is covered by the check below.
  won.reset();
  close(lock);
  // Compared as raw text: a rewrite with equal values but another layout would fail too.
  EXPECT_EQ(sr::test::ReadText(dataDir_ / "records.json"),
            R"({"version": 1, "levels": {"1": {"plays": 7}}})");
}

// Each file is refused whole: moved aside with a warning naming it, the game plays and wins on, the level
// reached stays, and the next win starts a fresh records file.
TEST(RecordsFile, OneTheGameCannotUseIsMovedAsideAndTheGamePlaysOn) {
  // Balanced brackets, so the text is valid JSON and is refused for its depth alone: 100 arrays
  // inside the outer object pass the limit of 64.
  const std::string nested = std::string(100, '[') + std::string(100, ']');
  // Several cases sit just past a limit: 86400.5 s, 1000000001 plays, level 10001. In "three stars
  // is the most" the stars are acceptable, so the refusal has to name the coins; this shows that 3
  // passes where 4 does not.
  const struct {
    const char* name;
    // A std::string, as the case of 4096 zero bytes would end at its first byte in a C string.
    std::string text;
    // A fragment of the warning, looked for anywhere in the error output.
    const char* reason;
  } cases[] = {
      {"not JSON", "{\"version\": 1, \"levels\": {", "is not valid JSON"},
      {"cut short", R"({"version": 1, "levels": {"1": {"bestTime": 31.)", "is not valid JSON"},
      {"zeros", std::string(4096, '\0'), "is not valid JSON"},
      {"an array", "[1, 2]", "is not a JSON object"},
      {"no version", R"({"levels": {}})", "has no version"},
      {"a newer version", R"({"version": 2})", "is version 2, which this game does not read"},
      {"a negative count", R"({"version": 1, "levels": {"1": {"plays": -1}}})", "plays that is not a whole"},
      {"four stars", R"({"version": 1, "levels": {"1": {"stars": 4}}})", "stars that is not a whole number"},
      {"three stars is the most", R"({"version": 1, "levels": {"1": {"stars": 3}}, "coins": -5})",
       "coins that are not"},
      {"a time as text", R"({"version": 1, "levels": {"1": {"bestTime": "fast"}}})", "bestTime that is not"},
      {"a time past a day", R"({"version": 1, "levels": {"1": {"bestTime": 86400.5}}})",
       "bestTime that is not"},
      {"a huge count", R"({"version": 1, "levels": {"1": {"wins": 1e300}}})", "wins that is not"},
      {"a count one past its most", R"({"version": 1, "levels": {"1": {"plays": 1000000001}}})",
       "plays that is not"},
      {"level 0", R"({"version": 1, "levels": {"0": {}}})", "a level \"0\""},
      {"level 10001", R"({"version": 1, "levels": {"10001": {}}})", "a level \"10001\""},
      {"a padded level", R"({"version": 1, "levels": {"01": {}}})", "a level \"01\""},
      {"a look with a path", R"({"version": 1, "looks": {"owned": ["../../etc"]}})", "an owned look"},
      {"a worn look not text", R"({"version": 1, "looks": {"paint": 3}})", "a worn paint"},
      {"nested deep", "{\"version\": 1, \"x\": " + nested + "}", "nests deeper than 64"},
      {"past its size", "{\"version\": 1, \"x\": \"" + std::string((1u << 20) + 10, 'a') + "\"}", "larger"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = sr::test::MakeTempDir("stickrail-records-bad-");
    // A sound setting of 0 is written beforehand to show, after the run, that refusing the records
    // leaves the preferences alone.
    sr::test::WriteText(data / "prefs.json", "{\"currentLevel\": 1, \"soundOn\": 0}");
    sr::test::WriteText(data / "records.json", c.text);
    // Run as a process of its own, so that its exit status and its warnings can be read. The 40
    // seconds leave room for a race of some 30.
    const auto run =
        sr::test::RunGame({"--headless", "--scene", "1", "--script", kScripts + "swipe_to_finish.txt",
                           "--seconds", "40", "--data-dir", data.string()});
    EXPECT_EQ(run.status, 0) << run.Output();
    EXPECT_NE(run.out.find("scene 1 level 1 won"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("records: " + (data / "records.json").string() + " "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    fs::path aside;
    // rfind from position 0 is a starts-with test. The rest of the name is left open, and aside
    // stays empty when nothing matches.
    for (const auto& entry : fs::directory_iterator(data))
      if (entry.path().filename().string().rfind("records.json.corrupt-", 0) == 0) aside = entry.path();
    ASSERT_FALSE(aside.empty());
    // The player's bytes must survive unchanged, however broken they are.
    EXPECT_EQ(sr::test::ReadText(aside), c.text);
    const json fresh = json::parse(sr::test::ReadText(data / "records.json"));
    // Counts of exactly 1 show that nothing from the refused file was carried over.
    EXPECT_EQ(fresh["levels"]["1"]["wins"], 1);
    EXPECT_EQ(fresh["levels"]["1"]["plays"], 1);
    EXPECT_EQ(json::parse(sr::test::ReadText(data / "prefs.json"))["soundOn"], 0);
    fs::remove_all(data);
  }
}

// The counterpart to the refusals above: values exactly at their limits load without a warning.
// Counts must then stop there, since 1000000001 in the saved file would have it refused at the
// next start.
TEST(RecordsFile, ValuesAtTheirMostAreKeptAndStayThere) {
  const fs::path data = sr::test::MakeTempDir("stickrail-records-most-");
  const std::string most = R"({"version": 1, "coins": 1000000000, "levels": {"1": {"plays": 1000000000,
    "wins": 1000000000, "stars": 3, "bestTime": 86400, "bestScore": 1000000000}, "10000": {"plays": 1}}})";
  sr::test::WriteText(data / "records.json", most);
  const auto run =
      sr::test::RunGame({"--headless", "--scene", "1", "--script", kScripts + "swipe_to_finish.txt",
                         "--seconds", "40", "--data-dir", data.string()});
  EXPECT_EQ(run.status, 0) << run.Output();
  EXPECT_EQ(run.err.find("records: "), std::string::npos) << run.err;
  const json kept = json::parse(sr::test::ReadText(data / "records.json"));
  EXPECT_EQ(kept["coins"], 1000000000);
  EXPECT_EQ(kept["levels"]["1"]["plays"], 1000000000);
  EXPECT_EQ(kept["levels"]["1"]["wins"], 1000000000);
  EXPECT_LT(kept["levels"]["1"]["bestTime"].get<double>(), 86400.0);  // this win was faster
  // The highest level number accepted. This race never touches it, so it shows that saving keeps
  // the entries of other levels.
  EXPECT_EQ(kept["levels"]["10000"]["plays"], 1);
  fs::remove_all(data);
}

TEST(RecordsFile, ADirectoryInItsPlaceIsSetAsideUnread) {
  const fs::path data = sr::test::MakeTempDir("stickrail-records-dir-");
  // The folder inside makes the directory non-empty, so it cannot simply be removed as an empty
  // one and replaced.
  fs::create_directories(data / "records.json" / "inside");
  const auto run =
      sr::test::RunGame({"--headless", "--scene", "1", "--script", kScripts + "swipe_to_finish.txt",
                         "--seconds", "40", "--data-dir", data.string()});
  EXPECT_EQ(run.status, 0) << run.Output();
  EXPECT_NE(run.err.find("is a directory"), std::string::npos) << run.err;
  // Parsing succeeds only if a regular file now stands where the directory was.
  EXPECT_EQ(json::parse(sr::test::ReadText(data / "records.json"))["levels"]["1"]["wins"], 1);
  fs::remove_all(data);
}

}  // namespace

namespace {

TEST_F(RecordsTest, AWinEarnsTheScoresShareAndTheFirstWinAndThreeStarBonuses) {
  auto first = Race("swipe_to_finish.txt");
  ASSERT_EQ(first->Result(), "won");
  first.reset();
  // With a single win on file the best score is that win's score, which makes it the basis for the
  // coins.
  const int score = Level1()["bestScore"];
  ASSERT_EQ(Level1()["stars"], 3);
  // A coin for every 10 points, 50 for the first win, 25 for the first three stars.
  EXPECT_EQ(Records()["coins"], score / 10 + 50 + 25);

  auto again = Race("swipe_to_finish.txt");
  ASSERT_EQ(again->Result(), "won");
  // The second win scores the same, being the same script over the same frames, but both bonuses
  // are spent: 789 points would now show "+78 COINS".
  EXPECT_EQ(TextOf(*again, "Canvas/WinPanel/WinRecord/Card/Coins"),
            "+" + std::to_string(score / 10) + " COINS");
  EXPECT_EQ(TextOf(*again, "Canvas/WinPanel/WinRecord/Card/Rate"),
            std::to_string(score) + " points \u00f7 10");
  again.reset();
  // Each win is rounded down by itself before adding. Two wins of 789 points give 2 * 78 = 156,
  // where a tenth of the total 1578 would give 157.
  EXPECT_EQ(Records()["coins"], 2 * (score / 10) + 50 + 25);

  // A loss earns nothing.
  Race("start_only.txt").reset();
  EXPECT_EQ(Records()["coins"], 2 * (score / 10) + 50 + 25);
}

TEST(CoinRule, IsTheScoresTenthRoundedDownWithTheBonuses) {
  EXPECT_EQ(RecordsKeeper::CoinsFor(0, false, false), 0);
  EXPECT_EQ(RecordsKeeper::CoinsFor(9, false, false), 0);
  EXPECT_EQ(RecordsKeeper::CoinsFor(10, false, false), 1);
  // 789 / 10 is 78, and 50 for the first win makes 128; with the 25 for three stars instead, the
  // next line gets 103.
  EXPECT_EQ(RecordsKeeper::CoinsFor(789, true, false), 128);
  EXPECT_EQ(RecordsKeeper::CoinsFor(789, false, true), 103);
  // A negative score counts as 0 and does not eat into the bonuses: 0 + 50 + 25 = 75, not -4 + 75
  // = 71.
  EXPECT_EQ(RecordsKeeper::CoinsFor(-40, true, true), 75);
}

// Takes over the data folder and the helpers of RecordsTest. A test writes its starting coins to
// records.json before it calls Title(), because the session has to find them there.
class ShopTest : public RecordsTest {
 protected:
  std::unique_ptr<sr::GameSession> Title() {
    GameStarter::ResetForNewRun();
    auto session = std::make_unique<sr::GameSession>(Options("start_only.txt"));
    EXPECT_EQ(session->Start().Message(), "");
    // EXPECT here and not ASSERT, since a fatal assertion cannot be used in a function that
    // returns a value.
    for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(session->Frame(1.0f / 60.0f).Message(), "");
    session->GetEngine().FindFirst<LookShop>()->Open();
    return session;
  }
  // The grid's children are named by the look's id. The button is clicked directly, without a
  // touch or a frame, and the tests read the outcome right after. A missing look ends this
  // function but not the test that called it.
  static void Tap(sr::GameSession& session, const std::string& look) {
    sr::Entity* item = session.GetEngine().FindFirst<LookShop>()->grid.Get()->FindChild(look);
    ASSERT_NE(item, nullptr) << look;
    item->GetComponent<sr::Button>()->Click();
  }
  // Finds the player by its PlayerManager. The reference is into the session's scene and must not
  // outlive it, so a colour needed later is copied out.
  static sr::Appearance& LookOf(sr::GameSession& session) {
    return *session.GetEngine().FindFirst<PlayerManager>()->GetEntity().GetComponent<sr::Appearance>();
  }
};

TEST_F(ShopTest, ALookIsPaidOnceKeptAcrossRunsAndWornByThePlayerAlone) {
  // 350 coins pay for the gold paint at 300 but not for the neon trail at 500, so one purse serves
  // both the refusal and the purchase.
  sr::test::WriteText(dataDir_ / "records.json", R"({"version": 1, "coins": 350})");
  const Look& gold = *FindLook("paint.gold");
  // The amounts below rest on this price: 350 - 300 leaves the 50 coins expected after the
  // purchase.
  ASSERT_EQ(gold.price, 300);
  ASSERT_GE(AllLooks().size(), 12u);
  {
    // This session ends with the block, before the race opens the folder, so the race can know of
    // the purchase only from the file.
    auto title = Title();
    EXPECT_EQ(TextOf(*title, "Canvas/MainMenu/TitleScreens/ShopScreen/Coins"), "COINS 350");
    EXPECT_EQ(TextOf(*title, "Canvas/MainMenu/TitleScreens/ShopScreen/Grid/paint.gold/Price"), "300 COINS");
    // Copied before anything is bought, to tell later that taking the gold off brings back the
    // player's own paint.
    const glm::vec4 ownPaint = LookOf(*title).paint;
    // Too few coins: refused, nothing paid, nothing worn.
    Tap(*title, "trail.neon");
    EXPECT_EQ(TextOf(*title, "Canvas/MainMenu/TitleScreens/ShopScreen/Status"), "NOT ENOUGH COINS");
    EXPECT_EQ(Records()["coins"], 350);
    EXPECT_EQ(TextOf(*title, "Canvas/MainMenu/TitleScreens/ShopScreen/Grid/trail.neon/Price"), "500 COINS");
    // No trail colour is worn, which shows as an alpha of 0.
    EXPECT_EQ(LookOf(*title).trailPaint.a, 0.0f);
    Tap(*title, "paint.gold");
    EXPECT_EQ(TextOf(*title, "Canvas/MainMenu/TitleScreens/ShopScreen/Status"), "WEARING GOLD");
    EXPECT_EQ(TextOf(*title, "Canvas/MainMenu/TitleScreens/ShopScreen/Coins"), "COINS 50");
    EXPECT_EQ(TextOf(*title, "Canvas/MainMenu/TitleScreens/ShopScreen/Grid/paint.gold/Price"), "WORN");
    EXPECT_EQ(LookOf(*title).paint, gold.colour);
    // Taken off and put on again: paid once.
    Tap(*title, "paint.gold");
    // Tapping a worn look takes it off without giving it up: the price line goes from WORN to
    // OWNED, not back to 300 COINS.
    EXPECT_EQ(LookOf(*title).paint, ownPaint);
    EXPECT_EQ(TextOf(*title, "Canvas/MainMenu/TitleScreens/ShopScreen/Grid/paint.gold/Price"), "OWNED");
    Tap(*title, "paint.gold");
    // A refused second purchase would leave 50 coins as well; that the race below wears gold shows
    // that this tap did put it on.
    EXPECT_EQ(Records()["coins"], 50);
  }
  // The next run wears it in the race; the rivals keep their own paints.
  auto race = Race("swipe_to_finish.txt");
  EXPECT_EQ(LookOf(*race).paint, gold.colour);
  for (const StickmanEvents* racer : race->GetEngine().FindAll<StickmanEvents>()) {
    // The player has StickmanEvents like its rivals and does wear gold, so it is left out of the
    // comparison.
    if (racer->GetEntity().GetComponent<PlayerManager>()) continue;
    EXPECT_NE(racer->GetEntity().GetComponent<sr::Appearance>()->paint, gold.colour);
  }
  EXPECT_EQ(Records()["looks"]["paint"], "paint.gold");
  // The refused trail is not listed, and putting the gold on a second time has not listed it
  // twice.
  EXPECT_EQ(Records()["looks"]["owned"], json::array({"paint.gold"}));
}

}  // namespace
