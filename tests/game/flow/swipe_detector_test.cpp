/*
 * Feeds touches to a SwipeDetector in a tiny scene, one per frame, and compares the directions it
 * sends through OnSwipe, and the lines logged for them, with a table. Each case loads the scene
 * anew with its own threshold, steps once so that the detector is up, and only then subscribes and
 * plays its touches. A second test looks at the positions a swipe carries.
 */
#include "game/input/swipe_detector.h"

#include <string>
#include <vector>

#include "flow_fixture.h"

using flowtest::FlowTest;

namespace {

struct TouchStep {
  int finger;
  sr::TouchPhase phase;
  glm::vec2 position;
};

struct SwipeCase {
  const char* name;
  std::vector<TouchStep> touches;  // one per frame
  std::vector<std::string> sent;   // directions, in order
  // Rows that name no threshold use 20; the value is written into the scene's JSON.
  float threshold = 20.0f;
};

using P = sr::TouchPhase;

}  // namespace

class SwipeDetectorTest : public FlowTest {};

TEST_F(SwipeDetectorTest, AFingerLiftedFarEnoughSendsOneDirection) {
  const glm::vec2 o(500, 800);
  // The threshold is held against the distance along an axis: (20, 5) is about 20.6 long yet sends
  // nothing, while (21, 5) sends Right. The longer axis gives the direction and a tie goes to the
  // horizontal one, so (-30, -30) is Left but (-30, -31) is Down.
  const SwipeCase cases[] = {
      {"exactly the threshold", {{0, P::Began, o}, {0, P::Ended, o + glm::vec2(20, 5)}}, {}},
      {"just past it", {{0, P::Began, o}, {0, P::Ended, o + glm::vec2(21, 5)}}, {"Right"}},
      {"equal distances up-right", {{0, P::Began, o}, {0, P::Ended, o + glm::vec2(30, 30)}}, {"Right"}},
      {"equal distances down-left", {{0, P::Began, o}, {0, P::Ended, o + glm::vec2(-30, -30)}}, {"Left"}},
      {"mostly down", {{0, P::Began, o}, {0, P::Ended, o + glm::vec2(-30, -31)}}, {"Down"}},
      {"up", {{0, P::Began, o}, {0, P::Ended, o + glm::vec2(3, 90)}}, {"Up"}},
      {"out and back", {{0, P::Began, o}, {0, P::Moved, o + glm::vec2(200, 0)}, {0, P::Ended, o}}, {}},
      {"moving is not lifting",
       {{0, P::Began, o}, {0, P::Moved, o + glm::vec2(300, 0)}, {0, P::Stationary, o + glm::vec2(300, 0)}},
       {}},
      // Fingers share one gesture start: A's lift is measured from where B went down.
      {"two fingers", {{0, P::Began, o}, {1, P::Began, o + glm::vec2(100, 0)}, {0, P::Ended, o}}, {"Left"}},
      // After a swipe the start is its end, so a second lift nearby sends nothing.
      {"start moves to the end",
       {{0, P::Began, o}, {0, P::Ended, o + glm::vec2(100, 0)}, {0, P::Ended, o + glm::vec2(110, 0)}},
       {"Right"}},
      {"scene threshold", {{0, P::Began, o}, {0, P::Ended, o + glm::vec2(45, 0)}}, {}, 50.0f},
  };
  for (const SwipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    h.LoadScene(R"({"entities": [{"name": "Swipes", "components": [
      {"type": "SwipeDetector", "minDistanceForSwipe": )" +
                std::to_string(c.threshold) + R"(}, {"type": "SwipeLogger"}]}]})");
    h.Step();
    std::vector<std::string> sent;
    SwipeDetector::Instance()->OnSwipe.Subscribe(
        [&](SwipeData d) { sent.push_back(sr::EnumName(d.Direction)); });
    // Lines from loading are dropped, because the whole log is compared below; a case that sends
    // nothing must also log nothing.
    h.log().Clear();
    for (const TouchStep& t : c.touches) {
      h.Touch(t.finger, t.phase, t.position);
      h.Step();
    }
    EXPECT_EQ(sent, c.sent);
    std::vector<std::string> logged;
    for (const auto& d : c.sent) logged.push_back("Swipe in Direction: " + d);
    EXPECT_EQ(h.log().Texts(), logged);
  }
}

TEST_F(SwipeDetectorTest, TheSwipeCarriesBothEndsOfTheGesture) {
  // No threshold is given, so the component's own default applies.
  h.LoadScene(R"({"entities": [{"name": "Swipes", "components": [{"type": "SwipeDetector"}]}]})");
  h.Step();
  std::vector<SwipeData> got;
  SwipeDetector::Instance()->OnSwipe.Subscribe([&](SwipeData d) { got.push_back(d); });
  h.Swipe({600, 900}, {400, 910});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].StartPosition, glm::vec2(600, 900));
  EXPECT_EQ(got[0].EndPosition, glm::vec2(400, 910));
  // The finger moved by (-200, 10), so the horizontal part decides.
  EXPECT_EQ(got[0].Direction, SwipeDirection::Left);
}
