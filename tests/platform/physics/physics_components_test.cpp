/*
 * Checks colliders and rigid bodies as scene components, from JSON scene to contact callbacks. A
 * test loads a scene, moves entities a little before each 0.02 s step, and reads what the
 * ContactLog components on both sides recorded. The moves have to be small and each followed by a
 * step, since contacts are found from the poses at a step. The last test instead lets the
 * simulation move the body.
 */
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "support/scene_harness.h"
#include "support/test_component.h"

using namespace sr;
using sr::test::SceneHarness;

namespace {

// Records every contact callback its entity receives.
class ContactLog : public Component {
 public:
  // Entries stand in order of arrival, so comparing the whole list also catches repeated or
  // swapped callbacks.
  std::vector<std::string> events;
  // Takes just the first contact's normal of a hit, and nothing when the hit has no contacts, so
  // it need not be as long as events.
  std::vector<glm::vec3> normals;
  void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.GetEntity().Name()); }
  void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.GetEntity().Name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("hit " + c.entity->Name());
    if (!c.contacts.empty()) normals.push_back(c.contacts.front().normal);
  }
};

// Switches its own entity off on the first trigger it sees.
class SwitchOffOnEnter : public Component {
 public:
  // This deactivates the entity while its contact callbacks are still being delivered, which is
  // the situation the test needs.
  void OnTriggerEnter(Collider&) override { GetEntity().SetActive(false); }
};

}  // namespace

SR_TEST_COMPONENT(ContactLog)
SR_TEST_COMPONENT(SwitchOffOnEnter)

namespace {

// A kinematic trolley at z = -5 with a trigger gate at the origin.
constexpr const char* kGateScene = R"({"entities": [
  {"name": "Gate", "components": [{"type": "BoxCollider", "size": [4, 4, 1], "isTrigger": true}, {"type": "ContactLog"}]},
  {"name": "Trolley", "position": [0, 0, -5], "components": [
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
    {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "ContactLog"}]}
]})";

// Interpolates from the z read once at the start, so the last frame lands on toZ without
// accumulated error; x and y are set to 0. From -5 to 5 in 50 frames the entity moves 0.2 a frame,
// too little to jump over a gate 1 deep.
void Drive(SceneHarness& h, Entity& e, float toZ, int frames) {
  const float fromZ = e.Position().z;
  for (int i = 1; i <= frames; ++i) {
    e.SetPosition({0, 0, fromZ + (toZ - fromZ) * static_cast<float>(i) / static_cast<float>(frames)});
    h.Step(1, 0.02f);
  }
}

}  // namespace

TEST(PhysicsComponents, KinematicBodyDrivenThroughATriggerEntersAndLeavesOnce) {
  SceneHarness h;
  h.LoadScene(kGateScene);
  Entity& trolley = *h.Find("Trolley");
  Drive(h, trolley, 5.0f, 50);
  // The trolley now stands still at z = 5; the extra steps would bring out a late or repeated
  // event.
  h.Step(3, 0.02f);
  EXPECT_EQ(h.Find("Gate")->GetComponent<ContactLog>()->events,
            (std::vector<std::string>{"enter Trolley", "exit Trolley"}));
  EXPECT_EQ(trolley.GetComponent<ContactLog>()->events,
            (std::vector<std::string>{"enter Gate", "exit Gate"}));
}

TEST(PhysicsComponents, DeactivatedOrDisabledColliderGetsNothing) {
  // Both ways of taking the gate out must silence the trolley's side too, not just the gate's own.
  for (bool deactivateEntity : {true, false}) {
    SceneHarness h;
    h.LoadScene(kGateScene);
    Entity& gate = *h.Find("Gate");
    if (deactivateEntity)
      gate.SetActive(false);
    else
      gate.GetComponent<BoxCollider>()->SetEnabled(false);
    Drive(h, *h.Find("Trolley"), 5.0f, 50);
    EXPECT_TRUE(gate.GetComponent<ContactLog>()->events.empty()) << deactivateEntity;
    EXPECT_TRUE(h.Find("Trolley")->GetComponent<ContactLog>()->events.empty()) << deactivateEntity;
  }
}

TEST(PhysicsComponents, ReceiverSwitchedOffByAnEarlierCallbackIsSkipped) {
  SceneHarness h;
  // SwitchOffOnEnter stands before ContactLog on the gate, so the switch happens before the log's
  // turn; swapping them would change what is tested.
  h.LoadScene(R"({"entities": [
    {"name": "Gate", "components": [{"type": "BoxCollider", "size": [4, 4, 1], "isTrigger": true},
      {"type": "SwitchOffOnEnter"}, {"type": "ContactLog"}]},
    {"name": "Trolley", "position": [0, 0, -3], "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "ContactLog"}]}
  ]})");
  Drive(h, *h.Find("Trolley"), 3.0f, 30);
  // The gate switched itself off inside its own callback: its later components hear nothing, and the
  // trolley does not meet a gate that is no longer there.
  EXPECT_TRUE(h.Find("Gate")->GetComponent<ContactLog>()->events.empty());
  EXPECT_TRUE(h.Find("Trolley")->GetComponent<ContactLog>()->events.empty());
}

TEST(PhysicsComponents, KinematicBodiesCollideWithNormalsTowardEachReceiver) {
  SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "A", "position": [-3, 0, 0], "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "ContactLog"}]},
    {"name": "B", "position": [0, 0, 0], "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "ContactLog"}]}
  ]})");
  Entity& a = *h.Find("A");
  // A goes from x = -3 to about 0 and overlaps B for many frames, yet each side must log a single
  // hit.
  for (int i = 0; i < 30; ++i) {
    a.SetPosition(a.Position() + glm::vec3(0.1f, 0, 0));
    h.Step(1, 0.02f);
  }
  auto* logA = a.GetComponent<ContactLog>();
  auto* logB = h.Find("B")->GetComponent<ContactLog>();
  ASSERT_EQ(logB->events, std::vector<std::string>{"hit A"});
  ASSERT_EQ(logA->events, std::vector<std::string>{"hit B"});
  EXPECT_GT(logB->normals[0].x, 0.9f);  // from A (on the left) toward B
  EXPECT_LT(logA->normals[0].x, -0.9f);
}

TEST(PhysicsComponents, ChildColliderMovesWithTheParentsBodyAndScaleBakesIntoSize) {
  // Scaled by 3, the gate spans x from 0.5 to 3.5, and the child at 0.8 spans 0.55 to 1.05, so
  // they meet. Unscaled, the gate would start at 1.5 and be missed.
  SceneHarness h;
  // The child's trigger is part of the kinematic body above it; the gate is scaled up to reach x = 2.
  h.LoadScene(R"({"entities": [
    {"name": "Gate", "position": [2, 0, 0], "scale": [3, 1, 1], "components": [
      {"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}, {"type": "ContactLog"}]},
    {"name": "Racer", "position": [0, 0, -5], "components": [{"type": "Rigidbody", "isKinematic": true}],
     "children": [{"name": "Look", "position": [0.8, 0, 0], "components": [
       {"type": "BoxCollider", "size": [0.5, 0.5, 0.5], "isTrigger": true}, {"type": "ContactLog"}]}]}
  ]})");
  Drive(h, *h.Find("Racer"), 5.0f, 50);
  EXPECT_EQ(h.Find("Racer/Look")->GetComponent<ContactLog>()->events,
            (std::vector<std::string>{"enter Gate", "exit Gate"}));
  // The child has no Rigidbody of its own, so its collider must find the one on the parent.
  EXPECT_EQ(h.Find("Racer/Look")->GetComponent<BoxCollider>()->AttachedRigidbody(),
            h.Find("Racer")->GetComponent<Rigidbody>());
}

TEST(PhysicsComponents, BodyHandedToTheSimulationFallsAndTakesImpulses) {
  SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "Brick", "position": [0, 10, 0], "components": [
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false}, {"type": "BoxCollider"}]}
  ]})");
  Entity& brick = *h.Find("Brick");
  auto* body = brick.GetComponent<Rigidbody>();
  body->AddForce({0, 0, 5}, ForceMode::Impulse);  // kinematic: ignored
  h.Step(5, 0.02f);
  EXPECT_FLOAT_EQ(brick.Position().y, 10.0f);

  brick.SetPosition({0, 10, 1});  // where it stands when handed over counts
  body->SetUseGravity(true);
  body->SetKinematic(false);
  // The same impulse as before now counts, because the body left the kinematic state first.
  body->AddForce({0, 0, 5}, ForceMode::Impulse);
  // 25 steps are half a second: a free fall of 9.81 * 0.02 * 0.02 * 25 * 26 / 2, about 1.28, takes
  // y from 10 to about 8.7.
  h.Step(25, 0.02f);
  EXPECT_LT(brick.Position().y, 9.0f);
  // The push starts from z = 1, the place set just before the handover.
  EXPECT_GT(brick.Position().z, 1.5f);
  EXPECT_GT(body->Velocity().z, 0.0f);
}
