/*
 * Checks what a racer's trolley does when it touches another racer or drives into a wall, finish,
 * booster, rail end or nitro. Racer writes the JSON of a minimal racer whose signals sit on the
 * root and whose collider and contact component sit on the trolley child, so contacts on the child
 * have to reach the root. DriveZ moves the root in small steps, so the trolley passes through
 * volumes instead of jumping over them. One test calls the contact handler directly with chosen
 * normals, and the others let the physics find the contacts.
 */
#include <gtest/gtest.h>

#include "game/core/game_starter.h"
#include "game/racer/stickman_collision.h"
#include "game/racer/stickman_events.h"
#include "platform/camera/virtual_camera.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/scene_harness.h"

using namespace sr;
using sr::test::SceneHarness;

namespace {

// A racer root with its trolley child, placed at z; the trolley carries the contact component.
std::string Racer(const std::string& name, float z, const std::string& trolleyTag = "Untagged",
                  const std::string& rootExtras = "") {
  // The root extras are pasted straight after a component object, so they must bring their own
  // leading comma. The trolley's box reaches 0.5 to each side of the root in x and z and from 0 to
  // 1 in y.
  return R"({"name": ")" + name + R"(", "position": [0, 0, )" + std::to_string(z) +
         R"(], "components": [{"type": "StickmanEvents"}, {"type": "EnemyAnimationEvents"})" + rootExtras +
         R"(], "children": [{"name": "Trolley", "tag": ")" + trolleyTag +
         R"(", "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 1]}, {"type": "StickmanCollision"}]}]})";
}

// The time is cut down to whole frames of 0.02 s: 0.5 s gives 25 frames, and less than one frame
// gives no movement at all. Each z is worked out from the starting point, so rounding doesn't add
// up and the last frame lands on the goal. The position is read anew each frame, which keeps
// changes made to x and y meanwhile.
void DriveZ(SceneHarness& h, Entity& e, float toZ, float seconds) {
  const int frames = static_cast<int>(seconds / 0.02f);
  const float fromZ = e.Position().z;
  for (int i = 1; i <= frames; ++i) {
    glm::vec3 p = e.Position();
    p.z = fromZ + (toZ - fromZ) * static_cast<float>(i) / static_cast<float>(frames);
    e.SetPosition(p);
    h.Step(1, 0.02f);
  }
}

}  // namespace

class RacerContacts : public ::testing::Test {
 protected:
  void SetUp() override { GameStarter::ResetForNewRun(); }
  SceneHarness h{true};
};

TEST_F(RacerContacts, RamDirectionFromTheFirstContactNormal) {
  struct Case {
    glm::vec3 normal;
    const char* kick;  // null: none
    const char* hit;
    const char* line;
  };
  // The cases fit a comparison of the sideways part with the rest of the normal: 0.6 against 0.8
  // counts as from behind, 0.8 against 0.6 as from the side, and a tie at 0.5 goes to the side.
  // The sign of x then picks right or left. A zero normal has no direction and gives neither kick
  // nor hit.
  const Case cases[] = {
      {{0.6f, 0.8f, 0}, "OnKickFromBehind Triggered!", "OnHitFromBehind Triggered!", "(0.6, 0.8, 0.0)"},
      {{0, 0, -1}, "OnKickFromBehind Triggered!", "OnHitFromBehind Triggered!", "(0.0, 0.0, -1.0)"},
      {{0.8f, 0, 0.6f}, "OnKickRight Triggered!", "OnHitFromSide Triggered!", "(0.8, 0.0, 0.6)"},
      {{-0.8f, 0.6f, 0}, "OnKickLeft Triggered!", "OnHitFromSide Triggered!", "(-0.8, 0.6, 0.0)"},
      {{0.5f, 0, 0.5f}, "OnKickRight Triggered!", "OnHitFromSide Triggered!", "(0.5, 0.0, 0.5)"},
      {{0, 0, 0}, nullptr, nullptr, "(0.0, 0.0, 0.0)"},
      // Parts that round to zero print without a sign.
      {{-1, -0.0f, -0.0f}, "OnKickLeft Triggered!", "OnHitFromSide Triggered!", "(-1.0, 0.0, 0.0)"},
      {{-0.04f, 0, -1}, "OnKickFromBehind Triggered!", "OnHitFromBehind Triggered!", "(0.0, 0.0, -1.0)"},
  };
  h.LoadScene(R"({"entities": [)" + Racer("Rival", 0) + "," + Racer("Player", -10, "Player") + "]}");
  Component* contact = h.Find("Rival/Trolley")->GetComponent<StickmanCollision>();
  Entity* player = h.Find("Player/Trolley");
  for (const Case& c : cases) {
    h.log().Clear();
    // A collision made by hand with a single contact gives exact control over the normal,
    // including a zero one that a real contact would hardly deliver.
    Collision collision{player->GetComponent<BoxCollider>(), player, {{glm::vec3(0), c.normal}}};
    contact->OnCollisionEnter(collision);
    const std::string where = c.line;
    EXPECT_EQ(h.log().Count(c.line), 1) << where;
    if (c.kick) {
      EXPECT_EQ(h.log().Count(c.kick), 1) << where;
      EXPECT_EQ(h.log().Count(c.hit), 1) << where;
      // The kick has to be raised before the hit.
      EXPECT_LT(h.log().IndexOf(c.kick), h.log().IndexOf(c.hit)) << where;
    } else {
      // The normal itself is still logged, so one line remains even without a reaction.
      EXPECT_EQ(h.log().Texts().size(), 1u) << where;
    }
  }
  // A rival rammed by another rival, or the player's own contact component, reacts to nothing.
  h.log().Clear();
  // The rival's own untagged trolley serves as the other party, since what matters here is that it
  // isn't tagged Player.
  Entity* otherRival = h.Find("Rival/Trolley");
  h.Find("Player/Trolley")
      ->GetComponent<StickmanCollision>()
      ->OnCollisionEnter(Collision{
          otherRival->GetComponent<BoxCollider>(), otherRival, {{glm::vec3(0), glm::vec3(0, 0, 1)}}});
  contact->OnCollisionEnter(
      Collision{otherRival->GetComponent<BoxCollider>(), otherRival, {{glm::vec3(0), glm::vec3(0, 0, 1)}}});
  EXPECT_TRUE(h.log().Texts().empty());
}

TEST_F(RacerContacts, PlayerRammingARivalFromBehindThroughPhysics) {
  h.LoadScene(R"({"entities": [)" + Racer("Rival", 0) + "," + Racer("Player", -3, "Player") + "]}");
  // The player covers 0.1 per frame. The boxes meet when its root reaches z -1 and overlap by 0.5
  // at the end, so the counts of one also show that a lasting contact doesn't repeat the signals.
  // The logged normal points from the player towards the rival.
  DriveZ(h, *h.Find("Player"), -0.5f, 0.5f);
  EXPECT_EQ(h.log().Count("OnKickFromBehind Triggered!"), 1);
  EXPECT_EQ(h.log().Count("OnHitFromBehind Triggered!"), 1);
  EXPECT_EQ(h.log().Count("(0.0, 0.0, 1.0)"), 1);
}

TEST_F(RacerContacts, WallBurstsAroundTheRacer) {
  h.LoadScene(R"({"entities": [{"prefab": "wall", "name": "Wall", "position": [0, 0, 5]}, )" +
              Racer("Racer", 0) + "]}");
  Entity& wall = *h.Find("Wall");
  Entity& sleeping = *h.Find("Wall/Brick_3_2");
  auto* racer = h.Find("Racer")->GetComponent<StickmanEvents>();
  std::vector<float> speeds;
  racer->OnChangeSpeed.Subscribe([&](float v) { speeds.push_back(v); });
  // The bricks are collected before the impact because they leave the wall when it bursts and
  // could not be found among its children afterwards.
  std::vector<Entity*> bricks;
  for (Entity* brick : wall.Children())
    if (brick != &sleeping) bricks.push_back(brick);
  // A brick switched off after the wall was built goes with the wall.
  sleeping.SetActive(false);

  DriveZ(h, *h.Find("Racer"), 4.2f, 0.4f);
  // One value means that the racer is slowed once, however many bricks its box touches.
  ASSERT_EQ(speeds, std::vector<float>{2.0f});
  EXPECT_LT(h.log().IndexOf("Trigger with Wall!"), h.log().IndexOf("Destroy Animation"));
  EXPECT_FALSE(wall.ActiveSelf());
  EXPECT_EQ(sleeping.Parent(), &wall);
  h.Step(5, 0.02f);
  for (Entity* brick : bricks) {
    auto* body = brick->GetComponent<Rigidbody>();
    // The bricks must be detached, since they would otherwise vanish together with the wall when
    // it is switched off.
    EXPECT_EQ(brick->Parent(), nullptr);
    EXPECT_TRUE(brick->ActiveSelf());
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_TRUE(body->UseGravity());
    // Pushed away from the racer, which stood behind the wall.
    EXPECT_GT(body->Velocity().z, 0.0f) << brick->Name();
  }
  // With the five frames above, this is 3.95 s after the drive, when the loose bricks must still
  // be there. At 4.05 s they must all be gone.
  h.RunFor(3.85, 0.02f);
  EXPECT_TRUE(bricks.front()->ActiveSelf());
  h.RunFor(0.1, 0.02f);
  for (Entity* brick : bricks) EXPECT_FALSE(brick->ActiveSelf()) << brick->Name();
  EXPECT_EQ(h.log().Count("Destroy Animation"), 1);
}

TEST_F(RacerContacts, TaggedVolumesRaiseTheirRacerSignals) {
  h.LoadScene(R"({"entities": [
    {"prefab": "finish", "position": [0, 0, 4]}, {"prefab": "teeter_switch", "position": [0, 0, 8]},
    {"prefab": "booster", "name": "Booster", "position": [0, 0, 14]}, {"prefab": "rail_end", "position": [0, 0, 22]},
    )" + Racer("Racer", 0) +
              "]}");
  auto* racer = h.Find("Racer")->GetComponent<StickmanEvents>();
  std::vector<float> multipliers;
  racer->OnMultiplySpeed.Subscribe([&](float v) { multipliers.push_back(v); });
  // The racer covers 24 units in 120 frames, 0.2 at a time, and so meets the volumes at z 4, 8, 14
  // and 22 in turn. The booster's 1.6 must be back at 1.0 before the drive ends.
  DriveZ(h, *h.Find("Racer"), 24.0f, 2.4f);
  EXPECT_EQ(h.log().Count("OnFinish Triggered!"), 1);
  EXPECT_EQ(h.log().Count("<color=red>OnRailwayEnd Triggered!</color>"), 1);
  EXPECT_EQ(multipliers, (std::vector<float>{1.6f, 1.0f}));
}

TEST_F(RacerContacts, NitroForEveryRacerThatDrivesThrough) {
  h.LoadScene(R"({"entities": [{"prefab": "nitro", "name": "Nitro", "position": [0, 0, 3]},
    )" + Racer("A", 0) +
              "," + Racer("B", -4) + "]}");
  std::vector<std::pair<double, float>> a, b;
  h.Find("A")->GetComponent<StickmanEvents>()->OnMultiplySpeed.Subscribe([&](float v) {
    a.push_back({h.engine().Time().time, v});
  });
  h.Find("B")->GetComponent<StickmanEvents>()->OnMultiplySpeed.Subscribe([&](float v) {
    b.push_back({h.engine().Time().time, v});
  });
  // Both trolleys side by side in z, moving together through the pickup.
  Entity& ea = *h.Find("A");
  Entity& eb = *h.Find("B");
  // In 6 s both racers move 15 units, to z 15 and z 11, past the pickup at z 3. B arrives 4 units,
  // or 1.6 s, after A, while A's bonus of 2.5 s is still running. This shows that the pickup isn't
  // used up and that each racer has its own timer.
  for (int i = 0; i < 300; ++i) {
    ea.SetPosition(ea.Position() + glm::vec3(0, 0, 0.05f));
    eb.SetPosition(eb.Position() + glm::vec3(0, 0, 0.05f));
    h.Step(1, 0.02f);
  }
  for (auto* got : {&a, &b}) {
    ASSERT_EQ(got->size(), 2u);
    EXPECT_FLOAT_EQ((*got)[0].second, 1.5f);
    EXPECT_FLOAT_EQ((*got)[1].second, 1.0f);
    // The tolerance is just over one frame of 0.02 s, because the bonus can end only on a frame
    // boundary.
    EXPECT_NEAR((*got)[1].first - (*got)[0].first, 2.5, 0.021);
  }
  EXPECT_EQ(h.log().Count("OnRocketAnimation Triggered!"), 2);
}
