#include "game/teaching/track_lessons.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/rails/player_railway_switcher.h"
#include "game/teaching/lesson_hint.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

// The player on three straight, flat rails along +z (x -4, 0, 4), with rail ends, gaps, walls and nitros as
// the level builder places them, and the hint of the level's canvas: which lesson shows, when, pointing
// where, and that each is taught once.
namespace {

constexpr std::array<float, 3> kRailX = {-4, 0, 4};
constexpr std::array<const char*, 3> kRailNames = {"Left", "Middle", "Right"};
constexpr int kLeft = 0, kMiddle = 1, kRight = 2;
constexpr float kPlayerZ = 10;

struct Rail {
  float end = 600;
  std::optional<std::pair<float, float>> gap = std::nullopt;  // from, to
};
struct Thing {
  const char* prefab;
  int rail;
  float z;
};
struct Speed {
  float start, limit, step;
};
constexpr Speed kSteady{25, 25, 0};
// Level 1's rider: slow away from the start, up to 24 a second.
constexpr Speed kLevelOne{8, 24, 0.61f};

std::string At(int rail, float z) {
  return "[" + std::to_string(kRailX[static_cast<size_t>(rail)]) + ", 0, " + std::to_string(z) + "]";
}

std::string Placed(const char* prefab, int rail, float z, const std::string& overrides = "") {
  return std::string(R"({"prefab": ")") + prefab + R"(", "position": )" + At(rail, z) +
         (overrides.empty() ? "" : R"(, "overrides": {".": )" + overrides + "}") + "}";
}

std::string Track(const std::array<Rail, 3>& rails, const std::vector<Thing>& things, Speed speed,
                  std::optional<float> finish) {
  std::string s = R"({"entities": [
    {"name": "Hub", "components": [{"type": "Observer"}, {"type": "GameStarter"}]},
    {"name": "Input", "components": [{"type": "SwipeDetector"}]},
    {"name": "Rails", "components": [{"type": "RailwaysManager", "allRailways": ["Rails/Left", "Rails/Middle", "Rails/Right"]}],
     "children": [)";
  std::string more;
  for (int r = 0; r < 3; ++r) {
    const Rail& rail = rails[static_cast<size_t>(r)];
    const std::string x = std::to_string(kRailX[static_cast<size_t>(r)]);
    s += std::string(r ? ", " : "") + R"({"name": ")" + kRailNames[static_cast<size_t>(r)] +
         R"(", "components": [{"type": "RailSpline", "points": [[)" + x + ", 0, 0], [" + x + ", 0, " +
         std::to_string(rail.end) + "]]" +
         (rail.gap ? R"(, "gaps": [[)" + std::to_string(rail.gap->first) + ", " +
                         std::to_string(rail.gap->second) + "]]"
                   : "") +
         "}]}";
    more += ", " + Placed("rail_end", r, rail.end);
    if (rail.gap) {
      const float length = rail.gap->second - rail.gap->first;
      more += ", " + Placed("rail_end", r, rail.gap->first,
                            R"({"BoxCollider": {"center": [0, 2, )" + std::to_string(length / 2) +
                                R"(], "size": [2, 4, )" + std::to_string(length + 1) + "]}}");
    }
  }
  for (const Thing& thing : things) more += ", " + Placed(thing.prefab, thing.rail, thing.z);
  if (finish) more += ", " + Placed("finish", kMiddle, *finish);
  const float middleEnd = rails[kMiddle].end;
  more += R"(, {"prefab": "player", "name": "Player", "position": )" + At(kMiddle, kPlayerZ) +
          R"(, "overrides": {".": {"SplineFollower": {"spline": "Rails/Middle", "percent": )" +
          std::to_string(kPlayerZ / middleEnd) + R"(}, "SplineProjector": {"spline": "Rails/Middle"},
            "StickmanMovement": {"startMovementSpeed": )" +
          std::to_string(speed.start) + R"(, "limitMovementSpeed": )" + std::to_string(speed.limit) +
          R"(, "forwardSpeedStep": )" + std::to_string(speed.step) + R"(}}}})";
  more +=
      R"(, {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "TrackLessons", "hint": "Canvas/Hint"}],
     "children": [{"name": "Hint", "active": false, "components": [{"type": "RectTransform"},
        {"type": "LessonHint", "title": "Canvas/Hint/Title", "action": "Canvas/Hint/Action",
         "hand": "Canvas/Hint/Hand", "arrow": "Canvas/Hint/Arrow"}],
       "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                    {"name": "Action", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                    {"name": "Arrow", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                    {"name": "Hand", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";
  return s + "]}" + more + "]}";
}

// One race on a track, with its own data folder's preferences, frame by frame.
class LessonRace {
 public:
  LessonRace(const std::array<Rail, 3>& rails, const std::vector<Thing>& things, Speed speed = kSteady,
             std::optional<float> finish = std::nullopt, const std::vector<const char*>& learnt = {}) {
    GameStarter::ResetForNewRun();
    prefs_ = std::make_unique<sr::PrefsStore>(h.dataDir() / "prefs.json", nullptr);
    for (const char* key : learnt) EXPECT_TRUE(prefs_->SetInt(key, 1).IsOk());
    h.engine().SetPrefs(prefs_.get());
    h.LoadScene(Track(rails, things, speed, finish));
    h.Step(1, kFrame);
    hub().OnLevelManagerLoaded.Raise(1);  // the player joins the start signal
    hub().OnStartGame.Raise();
  }
  ~LessonRace() { GameStarter::ResetForNewRun(); }

  Observer& hub() { return *h.Find("Hub")->GetComponent<Observer>(); }
  TrackLessons& lessons() { return *h.Find("Canvas")->GetComponent<TrackLessons>(); }
  LessonHint& hint() { return *h.Find("Canvas/Hint")->GetComponent<LessonHint>(); }
  std::string Title() { return h.Find("Canvas/Hint/Title")->GetComponent<sr::Text>()->text; }
  std::string Action() { return h.Find("Canvas/Hint/Action")->GetComponent<sr::Text>()->text; }
  float PlayerZ() { return h.Find("Player")->Position().z; }
  int PlayerRail() { return h.Find("Player")->GetComponent<PlayerRailwaySwitcher>()->ActiveRailwayIndex(); }
  sr::PrefsStore& prefs() { return *prefs_; }
  double Now() { return h.engine().Time().time; }
  void Step() { h.Step(1, kFrame); }
  void SwipeTo(int side) {
    const glm::vec2 from{540, 900};
    h.Swipe(from, from + glm::vec2(300.0f * static_cast<float>(side), 0.0f));
  }

  static constexpr float kFrame = 0.02f;
  SceneHarness h{true};

 private:
  std::unique_ptr<sr::PrefsStore> prefs_;
};

const std::array<Rail, 3> kOpen{};

}  // namespace

// Each lesson comes the first time its thing is on the player's way, at least 2 s before the player gets
// there at the speed it has, says what to do and points the hand to the side that is safe (or to the nitro).
TEST(TrackLessons, EachLessonShowsInTimeBeforeItsThingAndPointsTheWayToGo) {
  const struct {
    const char* what;
    std::array<Rail, 3> rails;
    std::vector<Thing> things;
    Speed speed;
    Lesson lesson;
    float thingZ;
    std::string title, action;
    int direction;
    int firstSwipe = 0;  // a swipe at the start, before anything is near
  } cases[] = {
      {"the middle rail ends; the left one ends soon after it",
       {Rail{250}, Rail{200}, Rail{600}},
       {},
       kSteady,
       Lesson::RailEnd,
       200,
       "THE RAIL ENDS AHEAD",
       "SWIPE TO CHANGE RAIL",
       1},
      {"the middle rail ends, the left one just after it, a wall on the right: a wall beats a fall",
       {Rail{201}, Rail{200}, Rail{600}},
       {{"wall", kRight, 210}},
       kSteady,
       Lesson::RailEnd,
       200,
       "THE RAIL ENDS AHEAD",
       "SWIPE TO CHANGE RAIL",
       1},
      {"a gap in the middle rail at level 1's start; a wall waits on the right",
       {Rail{600}, Rail{600, std::pair{40.0f, 56.0f}}, Rail{600}},
       {{"wall", kRight, 70}},
       kLevelOne,
       Lesson::Gap,
       40,
       "THE RAIL BREAKS AHEAD",
       "SWIPE TO CHANGE RAIL",
       -1},
      {"a wall on the middle rail, the left rail ends before it",
       {Rail{200}, Rail{600}, Rail{600}},
       {{"wall", kMiddle, 300}},
       kSteady,
       Lesson::Wall,
       300,
       "WALLS SLOW YOU DOWN",
       "SWIPE PAST IT",
       1},
      {"a wall on the left rail, the player on it: the only way is right",
       kOpen,
       {{"wall", kLeft, 300}},
       kSteady,
       Lesson::Wall,
       300,
       "WALLS SLOW YOU DOWN",
       "SWIPE PAST IT",
       1,
       -1},
      {"a wall on the right rail, the player on it: the only way is left",
       kOpen,
       {{"wall", kRight, 300}},
       kSteady,
       Lesson::Wall,
       300,
       "WALLS SLOW YOU DOWN",
       "SWIPE PAST IT",
       -1,
       1},
      {"a nitro on the left rail",
       kOpen,
       {{"nitro", kLeft, 250}},
       kSteady,
       Lesson::Nitro,
       250,
       "TAKE THE NITRO",
       "SWIPE TO ITS RAIL",
       -1},
      {"a nitro on the player's rail",
       kOpen,
       {{"nitro", kMiddle, 250}},
       kSteady,
       Lesson::Nitro,
       250,
       "TAKE THE NITRO",
       "STAY ON THIS RAIL",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LessonRace race(c.rails, c.things, c.speed);
    if (c.firstSwipe) {
      race.SwipeTo(c.firstSwipe);
      ASSERT_EQ(race.PlayerRail(), kMiddle + c.firstSwipe);
    }
    std::optional<double> shownAt;
    while (race.PlayerZ() < c.thingZ && race.Now() < 30) {
      race.Step();
      if (!shownAt && race.hint().Showing()) {
        shownAt = race.Now();
        EXPECT_EQ(race.lessons().Showing(), c.lesson);
        EXPECT_EQ(race.Title(), c.title);
        EXPECT_EQ(race.Action(), c.action);
        EXPECT_EQ(race.hint().Direction(), c.direction);
      }
    }
    ASSERT_TRUE(shownAt.has_value());
    EXPECT_GE(race.Now() - *shownAt, 2.0) << "on screen before the player gets there";
    EXPECT_EQ(race.prefs().GetInt(TrackLessons::LearntKey(c.lesson), 0), 1);
  }
}

// At 25 a second a hint sized for 3 s comes 75 ahead: no sooner, so that it does not hang over the track for
// long, and never for a thing on a rail beside the player's that is no danger to it.
TEST(TrackLessons, AHintComesAboutThreeSecondsAheadAndOnlyForWhatIsOnThePlayersWay) {
  {
    LessonRace race({Rail{600}, Rail{600}, Rail{600}}, {{"wall", kLeft, 120}, {"wall", kMiddle, 300}});
    while (!race.hint().Showing() && race.Now() < 30) race.Step();
    EXPECT_EQ(race.lessons().Showing(), Lesson::Wall);
    EXPECT_NEAR(300 - race.PlayerZ(), 75, 1.0);
  }

  // A wall already burst (by a rival, say) is no lesson: the next standing one is.
  LessonRace burst(kOpen, {{"wall", kMiddle, 150}, {"wall", kMiddle, 300}});
  burst.h.Find("Wall")->SetActive(false);
  while (!burst.hint().Showing() && burst.Now() < 30) burst.Step();
  EXPECT_NEAR(300 - burst.PlayerZ(), 75, 1.0);
}

// Once seen, a lesson is stored and never shown again, in this level or another (the same data folder); a
// fresh data folder is taught again. The other lessons still come.
TEST(TrackLessons, ALessonIsTaughtOnceAndAFolderThatHasSeenItIsNotTaughtAgain) {
  const std::array<Rail, 3> rails{Rail{600}, Rail{200}, Rail{600}};
  const std::vector<Thing> things{{"wall", kLeft, 320}};
  {
    LessonRace race(rails, things);
    while (!race.hint().Showing() && race.Now() < 30) race.Step();
    EXPECT_EQ(race.lessons().Showing(), Lesson::RailEnd);
    EXPECT_EQ(race.prefs().GetInt("lessonRailEnd", 0), 1);
  }
  {
    // A folder that has seen it: the rail end comes and goes without a hint; the wall after it is taught.
    LessonRace seen(rails, things, kSteady, std::nullopt, {"lessonRailEnd"});
    while (seen.PlayerZ() < 150 && seen.Now() < 30) {
      seen.Step();
      EXPECT_FALSE(seen.hint().Showing()) << "at z " << seen.PlayerZ();
    }
    seen.SwipeTo(-1);  // off the middle rail before its end, onto the left one with the wall
    while (seen.PlayerZ() < 320 && !seen.hint().Showing() && seen.Now() < 30) seen.Step();
    EXPECT_EQ(seen.lessons().Showing(), Lesson::Wall);
  }
  {
    // Within one race too a lesson comes once: the second nitro passes untaught.
    LessonRace twice(kOpen, {{"nitro", kMiddle, 150}, {"nitro", kMiddle, 350}});
    int shows = 0;
    bool was = false;
    while (twice.PlayerZ() < 360 && twice.Now() < 30) {
      twice.Step();
      if (twice.hint().Showing() && !was) ++shows;
      was = twice.hint().Showing();
    }
    EXPECT_GT(twice.PlayerZ(), 360);
    EXPECT_EQ(shows, 1);
  }
}

// The hint goes once its thing is dealt with: swiped away from, passed, taken. It takes no touch: the swipe
// that answers it changes the rail.
TEST(TrackLessons, TheHintGoesOnceItsThingIsSweptAwayFromPassedOrTaken) {
  {
    LessonRace race({Rail{600}, Rail{200}, Rail{600}}, {});
    while (!race.hint().Showing() && race.Now() < 30) race.Step();
    ASSERT_EQ(race.lessons().Showing(), Lesson::RailEnd);
    race.SwipeTo(1);
    EXPECT_EQ(race.PlayerRail(), kRight);
    race.Step();
    EXPECT_FALSE(race.hint().Showing());
  }
  {
    LessonRace race(kOpen, {{"wall", kMiddle, 200}});
    while (race.PlayerZ() < 197 && race.Now() < 30) {
      race.Step();
      if (race.PlayerZ() > 150) {
        EXPECT_TRUE(race.hint().Showing()) << "before the wall, at z " << race.PlayerZ();
      }
    }
    for (int i = 0; i < 25; ++i) race.Step();  // through it
    EXPECT_FALSE(race.hint().Showing());
  }
  {
    LessonRace race(kOpen, {{"nitro", kLeft, 200}});
    while (!race.hint().Showing() && race.Now() < 30) race.Step();
    race.SwipeTo(-1);
    race.Step();
    EXPECT_TRUE(race.hint().Showing()) << "on the nitro's rail, it is still to take";
    EXPECT_EQ(race.hint().Direction(), 0);
    EXPECT_EQ(race.Action(), "STAY ON THIS RAIL");
    while (race.PlayerZ() < 195 && race.Now() < 30) race.Step();
    for (int i = 0; i < 25; ++i) race.Step();
    EXPECT_FALSE(race.hint().Showing()) << "taken";
  }
}

// No hint over the win or the lose panel: the one on screen goes with the race's end, and the trolley that
// coasts on after a win is taught nothing.
TEST(TrackLessons, NoHintOnceTheRaceIsWonOrLost) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    LessonRace race(kOpen, {{"wall", kMiddle, 150}, {"nitro", kMiddle, 300}});
    while (!race.hint().Showing() && race.Now() < 30) race.Step();
    ASSERT_TRUE(race.hint().Showing());
    if (win)
      race.hub().CallOnWinLevel();
    else
      race.hub().CallOnLoseLevel();
    while (race.PlayerZ() < 310 && race.Now() < 30) {
      race.Step();
      EXPECT_FALSE(race.hint().Showing()) << "at z " << race.PlayerZ();
    }
    EXPECT_EQ(race.prefs().GetInt("lessonNitro", 0), 0);
  }
}

// The rails that reach the finish run on past it: their ends are no danger, and teach nothing. Without a
// finish, the rails that run farthest are the ones that reach it.
TEST(TrackLessons, ARailEndPastTheFinishIsNoLesson) {
  const struct {
    const char* what;
    std::array<Rail, 3> rails;
    std::optional<float> finish;
  } cases[] = {
      {"past the finish", {Rail{500}, Rail{470}, Rail{500}}, 450.0f},
      {"no finish, the farthest rails", {Rail{380}, Rail{380}, Rail{380}}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LessonRace race(c.rails, {}, kSteady, c.finish);
    while (race.PlayerZ() < 360 && race.Now() < 30) {
      race.Step();
      EXPECT_FALSE(race.hint().Showing()) << "at z " << race.PlayerZ();
    }
    EXPECT_FALSE(race.hub().IsLevelCompleted());
    EXPECT_EQ(race.prefs().GetInt("lessonRailEnd", 0), 0);
  }
  // Short of the finish it is one.
  LessonRace race({Rail{500}, Rail{280}, Rail{500}}, {}, kSteady, 300.0f);
  while (!race.hint().Showing() && race.Now() < 30) race.Step();
  EXPECT_EQ(race.lessons().Showing(), Lesson::RailEnd);
}

// A thing too close to act on by the time it is on the player's way (here a rail end 15 ahead at the start)
// teaches nothing and leaves its lesson for the next one.
TEST(TrackLessons, ALessonTooLateToActOnWaitsForTheNextThing) {
  LessonRace race({Rail{600}, Rail{600, std::pair{25.0f, 40.0f}}, Rail{600}}, {});
  for (int i = 0; i < 30; ++i) {
    race.Step();
    EXPECT_FALSE(race.hint().Showing());
  }
  EXPECT_EQ(race.prefs().GetInt("lessonGap", 0), 0);
}

// The hand strokes again and again from beside the rider towards the side to swipe to, its arrow waiting
// past the end of the stroke; to ride on it pushes ahead, to the rider's right.
TEST(LessonHintTest, TheHandStrokesTheWayToGo) {
  SceneHarness h(true);
  h.LoadScene(R"({"entities": [{"name": "Hint", "components": [{"type": "RectTransform"},
      {"type": "LessonHint", "title": "Hint/Title", "action": "Hint/Action", "hand": "Hint/Hand", "arrow": "Hint/Arrow",
       "strokeFrom": 100, "strokeDistance": 200, "strokeSeconds": 1}],
    "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                 {"name": "Action", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                 {"name": "Arrow", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                 {"name": "Hand", "components": [{"type": "RectTransform", "anchoredPosition": [0, 300]}, {"type": "Text"}]}]}]})");
  h.Step();
  LessonHint& hint = *h.Find("Hint")->GetComponent<LessonHint>();
  const auto hand = [&] { return h.Find("Hint/Hand")->GetComponent<sr::RectTransform>()->anchoredPosition; };
  const auto arrow = [&] {
    return h.Find("Hint/Arrow")->GetComponent<sr::RectTransform>()->anchoredPosition;
  };
  const auto text = [&](const char* part) {
    return h.Find(std::string("Hint/") + part)->GetComponent<sr::Text>()->text;
  };
  hint.Show("WHAT", "TODO", -1);
  EXPECT_TRUE(hint.Showing());
  EXPECT_EQ(text("Title"), "WHAT");
  EXPECT_EQ(text("Action"), "TODO");
  EXPECT_EQ(text("Arrow"), "\u2190");
  EXPECT_EQ(hand(), glm::vec2(-100, 300));
  EXPECT_FLOAT_EQ(arrow().x, -400);
  h.RunFor(0.5, 0.02f);
  EXPECT_LT(hand().x, -200);
  EXPECT_GT(hand().x, -300);
  EXPECT_FLOAT_EQ(hand().y, 300);
  h.RunFor(0.52, 0.02f);  // a new stroke from the start
  EXPECT_GT(hand().x, -150);

  h.RunFor(0.5, 0.02f);  // halfway through a stroke, the way turns: the hand starts its stroke anew
  hint.Point(1, "OTHER");
  EXPECT_EQ(text("Arrow"), "\u2192");
  EXPECT_EQ(text("Action"), "OTHER");
  EXPECT_EQ(hand(), glm::vec2(100, 300));
  EXPECT_FLOAT_EQ(arrow().x, 400);
  h.RunFor(0.1, 0.02f);
  EXPECT_LT(hand().x, 150);
  hint.Point(1, "OTHER");  // the same way: the stroke goes on
  h.RunFor(0.1, 0.02f);
  EXPECT_GT(hand().x, 150);

  hint.Point(0, "AHEAD");
  EXPECT_EQ(text("Arrow"), "\u2191");
  h.RunFor(0.5, 0.02f);
  EXPECT_FLOAT_EQ(hand().x, 100);
  EXPECT_GT(hand().y, 400);
  EXPECT_EQ(arrow(), glm::vec2(100, 300));
  hint.Hide();
  EXPECT_FALSE(hint.Showing());
  // Shown again the same way, for the next lesson: from the start of a stroke.
  hint.Show("NEXT", "TODO", 0);
  h.RunFor(0.1, 0.02f);
  EXPECT_LT(hand().y, 350);
}
