/*
 * Checks the physics world directly, through its body and collider ids and the contact events of
 * each step. A test adds bodies and colliders with the fixture's helpers, sets poses or impulses,
 * calls Step, and then reads the events, poses and velocities. Events belong to the latest step,
 * so tests that follow a longer motion collect them after each one. A pair is reported twice, once
 * for each receiver, and the order of the reports is part of what is checked. Expected numbers
 * rest on a step of 0.02 s and a gravity of 9.81.
 */
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <tuple>
#include <vector>

namespace sr {
namespace {

using Kind = ContactEventKind;
using Summary = std::vector<std::tuple<Kind, std::uint64_t, std::uint64_t>>;

// GLM's constructor takes w first, so this is no rotation.
const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// GoogleTest builds a new fixture object for each test, so each one starts with an empty world and
// no ids carry over.
class PhysicsWorldTest : public ::testing::Test {
 protected:
  BodyId Kinematic(glm::vec3 at) {
    // Gravity is on although it does not move a kinematic body: it takes hold as soon as the body
    // is made non-kinematic, which a test below depends on.
    return world.AddBody({.mass = 1.0f, .useGravity = true, .isKinematic = true, .pose = {at, kIdentity}});
  }
  BodyId Simulated(glm::vec3 at, float mass = 1.0f, bool useGravity = true, glm::quat rotation = kIdentity) {
    return world.AddBody(
        {.mass = mass, .useGravity = useGravity, .isKinematic = false, .pose = {at, rotation}});
  }
  // A unit box unless told otherwise; `at` is a world position without a body, local with one.
  ColliderId Box(std::optional<BodyId> body, glm::vec3 at, std::uint64_t user, bool trigger = false,
                 glm::vec3 halfExtents = glm::vec3(0.5f)) {
    ColliderDesc desc;
    desc.halfExtents = halfExtents;
    desc.isTrigger = trigger;
    desc.body = body;
    desc.pose.position = at;
    // Events name the two sides by this number, as self and other, so a test gives its colliders
    // distinct ones.
    desc.userData = user;
    return world.AddCollider(desc);
  }
  // Keeps the reported order and any duplicates but drops the contact points, so tests that need
  // normals call Step and read Events themselves.
  Summary StepAndSummarise() {
    world.Step();
    Summary summary;
    for (const ContactEvent& event : world.Events())
      summary.emplace_back(event.kind, event.self, event.other);
    return summary;
  }

  PhysicsWorld world;
};

struct TriggerCase {
  const char* name;
  bool movingIsTrigger;
  bool staticIsTrigger;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const TriggerCase& c, std::ostream* out) { *out << c.name; }

class TriggerPairs : public PhysicsWorldTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPairs, KinematicBodyPassingThroughGetsOneEnterAndOneExitPerSide) {
  const BodyId mover = Kinematic({-3.0f, 0.0f, 0.0f});
  // The collider sits at the body's origin and follows it; the one below has no body and stays at
  // the world's origin.
  Box(mover, {}, 1, GetParam().movingIsTrigger);
  Box(std::nullopt, {}, 2, GetParam().staticIsTrigger);

  std::vector<std::pair<float, Summary>> seen;  // mover's x at each step with events
  // 0.25 is exact in binary, so x hits -1 and 1 without rounding error.
  for (float x = -3.0f; x <= 3.0f; x += 0.25f) {
    world.SetBodyPose(mover, {x, 0.0f, 0.0f}, kIdentity);
    if (Summary summary = StepAndSummarise(); !summary.empty()) seen.emplace_back(x, summary);
  }

  ASSERT_EQ(seen.size(), 2u);
  // Side 1 is reported first whichever of the two is the trigger, so one expectation serves the
  // three cases.
  EXPECT_EQ(seen[0].second, (Summary{{Kind::TriggerEnter, 1, 2}, {Kind::TriggerEnter, 2, 1}}));
  EXPECT_EQ(seen[1].second, (Summary{{Kind::TriggerExit, 1, 2}, {Kind::TriggerExit, 2, 1}}));
  // Unit boxes touch while |x| <= 1.
  EXPECT_GE(seen[0].first, -1.0f);
  // At x = -1 the faces just touch, which may or may not count as overlap. The enter is therefore
  // accepted at -1 or at the next sample, -0.75, and the exit likewise at 1 or 1.25.
  EXPECT_LE(seen[0].first, -0.75f);
  EXPECT_GE(seen[1].first, 1.0f);
  EXPECT_LE(seen[1].first, 1.25f);
}

// The lambda turns the case names into test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(, TriggerPairs,
                         ::testing::Values(TriggerCase{"StaticTrigger", false, true},
                                           TriggerCase{"TriggerOnTheBody", true, false},
                                           TriggerCase{"BothTriggers", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, KinematicBodiesCollideWithNormalsTowardEachReceiver) {
  const BodyId left = Kinematic({0.0f, 0.0f, 0.0f});
  const BodyId right = Kinematic({3.0f, 0.0f, 0.0f});
  Box(left, {}, 1);
  Box(right, {}, 2);
  Box(right, {0.0f, 5.0f, 0.0f}, 3);  // a second collider on the same body that touches nothing

  EXPECT_TRUE(StepAndSummarise().empty());
  // The boxes now overlap by 0.1: the left one ends at x = 0.5 and the right one begins at 0.4.
  world.SetBodyPose(right, {0.9f, 0.0f, 0.0f}, kIdentity);
  world.Step();

  const auto events = world.Events();
  ASSERT_EQ(events.size(), 2u);
  for (const ContactEvent& event : events) {
    EXPECT_EQ(event.kind, Kind::CollisionEnter);
    ASSERT_FALSE(event.contacts.empty());
    const float towardSelf = event.self == 1 ? -1.0f : 1.0f;  // the left box is pushed toward -x
    for (const WorldContactPoint& contact : event.contacts) {
      EXPECT_NEAR(contact.normal.x, towardSelf, 1e-3f) << "receiver " << event.self;
      // The point may lie on either face or between them: 0.45 give or take 0.06 covers 0.4 to
      // 0.5.
      EXPECT_NEAR(contact.position.x, 0.45f, 0.06f);
      // Separation is negative when the boxes penetrate, so an overlap can't give a positive
      // value.
      EXPECT_LE(contact.separation, 0.0f);
    }
  }
  EXPECT_EQ(events[0].self, 1u);
  EXPECT_EQ(events[0].other, 2u);
  EXPECT_EQ(events[1].self, 2u);
  EXPECT_EQ(events[1].other, 1u);

  // Staying in contact does not enter again; parting does end it.
  for (float x : {0.9f, 0.9f, 0.95f}) {
    world.SetBodyPose(right, {x, 0.0f, 0.0f}, kIdentity);
    EXPECT_TRUE(StepAndSummarise().empty()) << "x " << x;
  }
  for (float x : {3.0f, 3.0f, 0.95f}) {
    // Just the events of the last step are checked: after two steps apart, coming back to 0.95
    // must count as a new contact.
    world.SetBodyPose(right, {x, 0.0f, 0.0f}, kIdentity);
    world.Step();
  }
  EXPECT_EQ(world.Events().size(), 2u);
}

TEST_F(PhysicsWorldTest, StaticCollidersNeverReportEachOther) {
  Box(std::nullopt, {}, 1, true);
  Box(std::nullopt, {0.5f, 0.0f, 0.0f}, 2);
  const ColliderId moving = Box(std::nullopt, {-3.0f, 0.0f, 0.0f}, 3);
  for (float x = -3.0f; x <= 3.0f; x += 0.25f) {
    // Without a body the pose is in world space. The collider sweeps through both the trigger and
    // the solid box, but moving it this way does not make it a body, so no pair is reported.
    world.SetColliderPose(moving, {x, 0.0f, 0.0f}, kIdentity);
    EXPECT_TRUE(StepAndSummarise().empty()) << "x " << x;
  }
}

TEST_F(PhysicsWorldTest, GravityPullsOnlyBodiesThatUseIt) {
  for (bool useGravity : {true, false}) {
    const BodyId body = Simulated({0.0f, 10.0f, 0.0f}, 1.0f, useGravity);
    for (int i = 0; i < 50; ++i) world.Step();
    // One second of semi-implicit Euler steps: v = g t, y = y0 + g dt^2 n (n + 1) / 2.
    const float expectedY = useGravity ? 10.0f - 9.81f * 0.02f * 0.02f * 50.0f * 51.0f / 2.0f : 10.0f;
    // With gravity y ends near 4.997, whereas the exact formula for continuous motion gives 5.095.
    // The tolerance is far smaller than that gap, so the check fixes the step method as well as
    // the strength of gravity.
    EXPECT_NEAR(world.GetBodyPose(body)->position.y, expectedY, 1e-3f) << "useGravity " << useGravity;
    EXPECT_NEAR(world.GetVelocity(body)->y, useGravity ? -9.81f : 0.0f, 1e-3f) << "useGravity " << useGravity;
    world.RemoveBody(body);
  }
}

TEST_F(PhysicsWorldTest, SwitchingGravityOffMidFlightKeepsTheVelocity) {
  const BodyId body = Simulated({0.0f, 10.0f, 0.0f});
  for (int i = 0; i < 10; ++i) world.Step();
  const float falling = world.GetVelocity(body)->y;
  // Ten steps give about -9.81 * 0.2 = -1.96; the assert makes sure there is a real velocity to
  // keep.
  ASSERT_LT(falling, -1.0f);
  world.SetUseGravity(body, false);
  for (int i = 0; i < 10; ++i) world.Step();
  EXPECT_NEAR(world.GetVelocity(body)->y, falling, 1e-4f);
}

TEST_F(PhysicsWorldTest, FallingBodyLandsOnceAndRestsOnTheFloor) {
  // The floor's top is at y = 0, so a unit box comes to rest with its centre at 0.5.
  Box(std::nullopt, {0.0f, -0.5f, 0.0f}, 1, false, {10.0f, 0.5f, 10.0f});
  const BodyId body = Simulated({0.0f, 2.0f, 0.0f});
  Box(body, {}, 2);

  std::vector<ContactEvent> landings;
  for (int i = 0; i < 250; ++i) {  // five seconds: lands, settles, sleeps
    world.Step();
    // Events are gathered over the whole run, so settling or falling asleep must not add a second
    // landing or an exit.
    landings.insert(landings.end(), world.Events().begin(), world.Events().end());
  }

  ASSERT_EQ(landings.size(), 2u);
  for (const ContactEvent& event : landings) {
    EXPECT_EQ(event.kind, Kind::CollisionEnter);
    ASSERT_FALSE(event.contacts.empty());
    // Normals point toward the receiver: up for the falling box, down for the floor.
    EXPECT_NEAR(event.contacts[0].normal.y, event.self == 2 ? 1.0f : -1.0f, 1e-3f)
        << "receiver " << event.self;
  }
  EXPECT_NEAR(world.GetBodyPose(body)->position.y, 0.5f, 0.02f);
}

// A sphere rolling along the floor touches it at zero distance, where contacts come and go.
TEST_F(PhysicsWorldTest, RollingSpheresCollideWithTheFloorOnce) {
  Box(std::nullopt, {0.0f, -0.5f, 0.0f}, 1, false, {100.0f, 0.5f, 100.0f});
  ColliderDesc sphere;
  sphere.shape = ColliderShape::Sphere;
  const BodyId rolled = Kinematic({0.0f, 0.5f, 10.0f});  // moved by hand
  sphere.body = rolled;
  sphere.userData = 2;
  world.AddCollider(sphere);
  const BodyId rolling = Simulated({0.0f, 0.5f, -10.0f});  // pushed once, rolls by itself
  // The same description is used again with another body and number; the two spheres stay 20 apart
  // in z and never meet.
  sphere.body = rolling;
  sphere.userData = 3;
  world.AddCollider(sphere);
  world.AddImpulse(rolling, {3.0f, 0.0f, 0.0f});

  Summary all;
  for (int i = 0; i < 300; ++i) {
    const float x = 0.025f * static_cast<float>(i);
    // Rolling without slipping turns the sphere by distance over radius: 0.025 / 0.5 = 0.05
    // radians a step. The sign is negative because a roll toward +x turns clockwise about +z.
    world.SetBodyPose(rolled, {x, 0.5f, 10.0f}, glm::angleAxis(-x / 0.5f, glm::vec3(0.0f, 0.0f, 1.0f)));
    const Summary step = StepAndSummarise();
    all.insert(all.end(), step.begin(), step.end());
  }
  // The list covers 300 steps, so a single flicker of either contact would add entries and fail
  // the comparison.
  EXPECT_EQ(all, (Summary{{Kind::CollisionEnter, 1, 2},
                          {Kind::CollisionEnter, 2, 1},
                          {Kind::CollisionEnter, 1, 3},
                          {Kind::CollisionEnter, 3, 1}}));
  // Shows that the pushed sphere really travelled; had it stayed put, a steady contact would prove
  // little.
  EXPECT_GT(world.GetBodyPose(rolling)->position.x, 5.0f);
}

TEST_F(PhysicsWorldTest, TriggersDoNotStopFallingBodies) {
  Box(std::nullopt, {}, 1, true, {5.0f, 0.5f, 5.0f});
  const BodyId body = Simulated({0.0f, 2.0f, 0.0f});
  Box(body, {}, 2);

  Summary all;
  for (int i = 0; i < 50; ++i) {
    const Summary step = StepAndSummarise();
    all.insert(all.end(), step.begin(), step.end());
  }
  EXPECT_EQ(all, (Summary{{Kind::TriggerEnter, 1, 2},
                          {Kind::TriggerEnter, 2, 1},
                          {Kind::TriggerExit, 1, 2},
                          {Kind::TriggerExit, 2, 1}}));
  // An unhindered fall of one second ends near 2 - 5.0 = -3.0, while a box resting on the slab
  // would stop at y = 1.
  EXPECT_LT(world.GetBodyPose(body)->position.y, -2.0f);
}

TEST_F(PhysicsWorldTest, ImpulsesInWorldAndBodyAxes) {
  // Turned a quarter about y: the body's x axis points along world -z.
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  // Gravity is off and the bodies have no colliders, so the impulse is the one thing that can
  // change their velocity.
  const BodyId world_ = Simulated({}, 2.0f, false, quarterTurn);
  const BodyId relative = Simulated({5.0f, 0.0f, 0.0f}, 2.0f, false, quarterTurn);
  const BodyId kinematic = Kinematic({-5.0f, 0.0f, 0.0f});

  EXPECT_TRUE(world.AddImpulse(world_, {1.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(world.AddRelativeImpulse(relative, {1.0f, 0.0f, 0.0f}));
  // A refused impulse is reported by the return value, and the kinematic body must also still be
  // in place after the step.
  EXPECT_FALSE(world.AddImpulse(kinematic, {1.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(world.AddRelativeImpulse(kinematic, {1.0f, 0.0f, 0.0f}));
  world.Step();

  const glm::vec3 worldVelocity = *world.GetVelocity(world_);
  const glm::vec3 relativeVelocity = *world.GetVelocity(relative);
  // Impulse 1 on mass 2 gives speed 0.5. In world axes it stays along x despite the body's turn;
  // the relative one follows the turned x axis to -z.
  EXPECT_NEAR(glm::distance(worldVelocity, glm::vec3(0.5f, 0.0f, 0.0f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(relativeVelocity, glm::vec3(0.0f, 0.0f, -0.5f)), 0.0f, 1e-5f);
  EXPECT_EQ(world.GetBodyPose(kinematic)->position, glm::vec3(-5.0f, 0.0f, 0.0f));
}

struct ExplosionCase {
  const char* name;
  glm::vec3 body;
  // Lowers the centre for the direction of the push, but not for its strength.
  float upwardsModifier;
  glm::vec3 expectedVelocity;  // unit mass, power 12, radius 6, centre at the origin
};

void PrintTo(const ExplosionCase& c, std::ostream* out) { *out << c.name; }

class Explosion : public PhysicsWorldTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(Explosion, FallsOffWithDistanceAndLiftsWithTheModifier) {
  const ExplosionCase& c = GetParam();
  const BodyId body = Simulated(c.body, 1.0f, false);
  const bool pushed = world.AddExplosionImpulse(body, 12.0f, {}, 6.0f, c.upwardsModifier);
  // The return value says whether there was a push at all; exactly on the radius the strength is
  // already 0, so it must be false.
  EXPECT_EQ(pushed, c.expectedVelocity != glm::vec3(0.0f));
  const glm::vec3 velocity = *world.GetVelocity(body);
  EXPECT_NEAR(glm::distance(velocity, c.expectedVelocity), 0.0f, 1e-4f)
      << velocity.x << ", " << velocity.y << ", " << velocity.z;
}

// The strength is 12 * (1 - distance / 6): 6 at distance 3, 9 at 1.5, and 0 from 6 outward. At the
// centre there is no direction to push in, and the full 12 goes straight up.
INSTANTIATE_TEST_SUITE_P(
    , Explosion,
    ::testing::Values(ExplosionCase{"HalfwayOut", {3.0f, 0.0f, 0.0f}, 0.0f, {6.0f, 0.0f, 0.0f}},
                      // Lowering the centre by 3 tilts the push 45 degrees up, the size still
                      // follows the distance to the real centre.
                      ExplosionCase{"LoweredCentre",
                                    {3.0f, 0.0f, 0.0f},
                                    3.0f,
                                    glm::vec3(6.0f, 6.0f, 0.0f) / std::sqrt(2.0f)},
                      ExplosionCase{"Above", {0.0f, 1.5f, 0.0f}, 0.0f, {0.0f, 9.0f, 0.0f}},
                      ExplosionCase{"AtTheCentre", {0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 12.0f, 0.0f}},
                      ExplosionCase{"OnTheRadius", {6.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
                      ExplosionCase{"Beyond", {0.0f, 0.0f, 7.0f}, 2.0f, {0.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, DisabledColliderLeavesItsTriggersWithOneExit) {
  Box(std::nullopt, {}, 1, true, glm::vec3(2.0f));
  const BodyId body = Kinematic({});
  const ColliderId box = Box(body, {}, 2);
  EXPECT_EQ(StepAndSummarise(), (Summary{{Kind::TriggerEnter, 1, 2}, {Kind::TriggerEnter, 2, 1}}));

  ASSERT_TRUE(world.SetColliderEnabled(box, false));
  // Nothing has moved: switching the collider off is itself enough for an exit at the next step.
  EXPECT_EQ(StepAndSummarise(), (Summary{{Kind::TriggerExit, 1, 2}, {Kind::TriggerExit, 2, 1}}));
  // While disabled, the box leaves the trigger and returns without events. The last position, x =
  // 1, is inside again, so enabling it below must give an enter without any motion.
  for (float x : {5.0f, 0.0f, 1.0f}) {
    world.SetBodyPose(body, {x, 0.0f, 0.0f}, kIdentity);
    EXPECT_TRUE(StepAndSummarise().empty());
  }

  ASSERT_TRUE(world.SetColliderEnabled(box, true));
  EXPECT_EQ(StepAndSummarise(), (Summary{{Kind::TriggerEnter, 1, 2}, {Kind::TriggerEnter, 2, 1}}));
}

TEST_F(PhysicsWorldTest, RemovedColliderEndsItsPairsSilently) {
  const ColliderId trigger = Box(std::nullopt, {}, 1, true, glm::vec3(2.0f));
  const BodyId body = Kinematic({});
  const ColliderId box = Box(body, {}, 2);
  const BodyId other = Kinematic({0.9f, 0.0f, 0.0f});
  Box(other, {}, 3);
  EXPECT_EQ(StepAndSummarise().size(), 6u);  // both in the trigger, and touching each other

  // Unlike disabling, removal reports no exit. The three pairs all include collider 1 or 2, so
  // none is left afterwards.
  ASSERT_TRUE(world.RemoveCollider(box));
  ASSERT_TRUE(world.RemoveCollider(trigger));
  // The body comes back to 0 and 0.5, where its old box would overlap both the trigger's place and
  // box 3.
  for (float x : {5.0f, 0.0f, 0.5f}) {
    world.SetBodyPose(body, {x, 0.0f, 0.0f}, kIdentity);
    EXPECT_TRUE(StepAndSummarise().empty());
  }
}

TEST_F(PhysicsWorldTest, StaleAndNullIdsAreRejected) {
  const BodyId body = Simulated({});
  const ColliderId collider = Box(body, {}, 1);
  ASSERT_TRUE(world.RemoveCollider(collider));
  ASSERT_TRUE(world.RemoveBody(body));
  // The index is the same as before, so the index alone cannot tell the old id from the new one;
  // the asserts make sure that this case really occurs.
  const BodyId reused = Simulated({});  // takes the freed slot
  const ColliderId reusedCollider = Box(reused, {}, 2);
  ASSERT_EQ(reused.index, body.index);
  ASSERT_EQ(reusedCollider.index, collider.index);

  // The default-made id must be refused in the same way as the outdated one.
  for (BodyId stale : {body, BodyId{}}) {
    EXPECT_FALSE(world.Contains(stale));
    EXPECT_FALSE(world.RemoveBody(stale));
    EXPECT_FALSE(world.SetKinematic(stale, true));
    EXPECT_FALSE(world.SetUseGravity(stale, false));
    EXPECT_FALSE(world.SetBodyPose(stale, {1.0f, 0.0f, 0.0f}, kIdentity));
    EXPECT_FALSE(world.GetBodyPose(stale));
    EXPECT_FALSE(world.GetVelocity(stale));
    EXPECT_FALSE(world.AddImpulse(stale, {1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(world.AddRelativeImpulse(stale, {1.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(world.AddExplosionImpulse(stale, 1.0f, {}, 10.0f, 0.0f));
    EXPECT_FALSE(Box(stale, {}, 3));
    // The collider is valid here and the body is not: the call must fail instead of treating the
    // collider as one without a body.
    EXPECT_FALSE(world.SetColliderBody(reusedCollider, stale, {}, kIdentity));
  }
  for (ColliderId stale : {collider, ColliderId{}}) {
    EXPECT_FALSE(world.Contains(stale));
    EXPECT_FALSE(world.RemoveCollider(stale));
    EXPECT_FALSE(world.SetColliderEnabled(stale, false));
    EXPECT_FALSE(world.SetColliderPose(stale, {}, kIdentity));
    // No body is a valid choice for this argument, so the refusal can come only from the
    // collider's id.
    EXPECT_FALSE(world.SetColliderBody(stale, std::nullopt, {}, kIdentity));
  }
  // The new owners of the slots are untouched.
  EXPECT_TRUE(world.Contains(reused));
  EXPECT_TRUE(world.Contains(reusedCollider));
  // Had a stale id reached the new body, the SetBodyPose above would have moved it to x = 1.
  EXPECT_EQ(world.GetBodyPose(reused)->position, glm::vec3(0.0f));
}

// The three shapes each carry a different bad value. NaN needs its own care, as a comparison such
// as size <= 0 is false for it.
TEST_F(PhysicsWorldTest, InvalidSizesAreRejected) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ColliderDesc box;
  box.halfExtents = {1.0f, nan, 1.0f};
  ColliderDesc sphere;
  sphere.shape = ColliderShape::Sphere;
  sphere.radius = -1.0f;
  ColliderDesc capsule;
  capsule.shape = ColliderShape::Capsule;
  capsule.height = std::numeric_limits<float>::infinity();
  for (const ColliderDesc& desc : {box, sphere, capsule}) EXPECT_FALSE(world.AddCollider(desc));
}

TEST_F(PhysicsWorldTest, TurningKinematicOffHandsTheBodyToTheSimulationAtRest) {
  const BodyId body = Kinematic({});
  Box(body, {}, 1);
  for (int i = 1; i <= 5; ++i) {
    world.SetBodyPose(body, {0.0f, static_cast<float>(i), 0.0f}, kIdentity);
    world.Step();
  }
  EXPECT_NEAR(world.GetVelocity(body)->y, 50.0f, 1e-2f);  // one unit per 0.02 s step

  // The velocity of 50 came from the poses set by hand. It must not carry over, or the body would
  // shoot upward when released.
  ASSERT_TRUE(world.SetKinematic(body, false));
  EXPECT_EQ(*world.GetVelocity(body), glm::vec3(0.0f));
  world.Step();
  // One step of gravity gives -0.1962, and the body moves with that new velocity: 5 - 0.0039.
  EXPECT_NEAR(world.GetVelocity(body)->y, -9.81f * 0.02f, 1e-4f);
  EXPECT_NEAR(world.GetBodyPose(body)->position.y, 5.0f - 9.81f * 0.02f * 0.02f, 1e-4f);
}

TEST_F(PhysicsWorldTest, RemovedBodyLeavesItsCollidersWhereTheyWere) {
  const BodyId body = Kinematic({10.0f, 0.0f, 0.0f});
  const ColliderId box = Box(body, {0.0f, 1.0f, 0.0f}, 1);
  ASSERT_TRUE(world.RemoveBody(body));
  EXPECT_TRUE(world.Contains(box));

  // The box was at 1 above a body at x = 10, so it must remain at (10, 1, 0). The probe at y = 1.9
  // overlaps it by 0.1, and would miss it had the local offset been taken as a world position or
  // dropped.
  const BodyId probe = Kinematic({10.0f, 1.9f, 0.0f});
  Box(probe, {}, 2);
  EXPECT_EQ(StepAndSummarise(), (Summary{{Kind::CollisionEnter, 1, 2}, {Kind::CollisionEnter, 2, 1}}));
}

TEST_F(PhysicsWorldTest, ReshapingABodyKeepsItsPairs) {
  Box(std::nullopt, {}, 1, true, glm::vec3(3.0f));
  const ColliderId box = Box(std::nullopt, {0.5f, 0.0f, 0.0f}, 2);
  const BodyId body = Kinematic({});
  // Without this the body would start to fall once it is made non-kinematic below.
  world.SetUseGravity(body, false);
  const BodyId other = Simulated({1.0f, 0.0f, 0.0f}, 1.0f, false);
  EXPECT_TRUE(StepAndSummarise().empty());  // static against static

  // The local offset keeps the box at the same world place. What changes is that it now has a
  // body, so its overlap with the trigger starts to be reported.
  ASSERT_TRUE(world.SetColliderBody(box, body, {0.5f, 0.0f, 0.0f}, kIdentity));
  EXPECT_EQ(StepAndSummarise(), (Summary{{Kind::TriggerEnter, 1, 2}, {Kind::TriggerEnter, 2, 1}}));

  // Each of these rebuilds the body the box is on; none of them leaves the trigger.
  world.SetKinematic(body, false);
  // An exit followed by a new enter would show here as well, so the pair must survive the rebuild
  // itself.
  EXPECT_TRUE(StepAndSummarise().empty());
  world.SetColliderPose(box, {-0.5f, 0.0f, 0.0f}, kIdentity);
  EXPECT_TRUE(StepAndSummarise().empty());
  // The other body stands at x = 1, which puts the box there, still well inside a trigger that
  // reaches to 3.
  world.SetColliderBody(box, other, {}, kIdentity);
  EXPECT_TRUE(StepAndSummarise().empty());

  // And the box now goes where its new body goes.
  world.SetBodyPose(other, {10.0f, 0.0f, 0.0f}, kIdentity);
  // At x = 10 the box is far outside, and the exit is the first event since the enter.
  EXPECT_EQ(StepAndSummarise(), (Summary{{Kind::TriggerExit, 1, 2}, {Kind::TriggerExit, 2, 1}}));
}

// A small pile-up with impulses, recorded so two worlds can be compared.
std::vector<float> RunPileUp() {
  // The world is local, so a second call starts from nothing and shares no state with the first.
  PhysicsWorld world;
  ColliderDesc floor;
  floor.halfExtents = {10.0f, 0.5f, 10.0f};
  floor.pose.position = {0.0f, -0.5f, 0.0f};
  world.AddCollider(floor);
  std::vector<BodyId> bodies;
  for (int i = 0; i < 4; ++i) {
    const BodyId body =
        world.AddBody({.pose = {{0.3f * i, 1.0f + 1.1f * i, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}});
    ColliderDesc shape;
    shape.shape = i % 2 ? ColliderShape::Sphere : ColliderShape::Capsule;
    shape.body = body;
    shape.userData = static_cast<std::uint64_t>(i);
    world.AddCollider(shape);
    bodies.push_back(body);
  }
  std::vector<float> record;
  for (int step = 0; step < 120; ++step) {
    // The blast comes before the step, 0.6 s into the run, and is aimed at the first body alone.
    if (step == 30) world.AddExplosionImpulse(bodies[0], 20.0f, {0.5f, 0.0f, 0.0f}, 5.0f, 1.0f);
    world.Step();
    // Events are recorded in the order given, so a change in that order makes two runs differ even
    // if the bodies end up in the same places.
    for (const ContactEvent& event : world.Events()) {
      record.push_back(static_cast<float>(event.kind));
      record.push_back(static_cast<float>(event.self));
      for (const WorldContactPoint& contact : event.contacts) record.push_back(contact.normal.y);
    }
    for (BodyId body : bodies) {
      const PhysicsPose pose = *world.GetBodyPose(body);
      record.insert(record.end(),
                    {pose.position.x, pose.position.y, pose.position.z, pose.rotation.x, pose.rotation.w});
    }
  }
  return record;
}

TEST(PhysicsWorldDeterminism, SameCallsGiveTheSameResults) {
  const std::vector<float> first = RunPileUp();
  // The floats are compared exactly, since the same calls must give the same values. NaN is not
  // equal to itself, so one anywhere in the record fails the test too.
  EXPECT_EQ(first, RunPileUp());
}

}  // namespace
}  // namespace sr
