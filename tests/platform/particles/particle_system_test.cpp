/*
 * Checks how a particle emitter plays, stops, ages its particles and shares a pool bound with
 * other emitters. Tests build a scene from JSON, take the component from the entity "Fx", then
 * alternate calls on it with simulated time from the harness. Some use a small effect written on
 * the spot, others the project's own effects. The component pointers belong to the harness's
 * scene, so they are used while that harness lives.
 */
#include "platform/particles/particle_system.h"

#include <gtest/gtest.h>

#include "support/scene_harness.h"

using sr::ParticleSystem;
using sr::test::SceneHarness;

namespace {

const char* kEffect = R"({"maxParticles": 20, "rate": 50, "burst": 5, "loop": true, "lifetime": 0.5,
                          "speed": 2, "spread": 0, "gravity": 9.8})";

// The effect file is written before the scene that refers to it. By default the entity is active
// but silent, so a test decides itself when to call Play.
ParticleSystem* LoadEmitter(SceneHarness& h, bool active = true, bool playOnAwake = false) {
  h.WriteAsset("particles/test.json", kEffect);
  h.LoadScene(std::string(R"({"entities": [{"name": "Fx", "active": )") + (active ? "true" : "false") +
              R"(, "components": [{"type": "ParticleSystem", "effect": "test", "playOnAwake": )" +
              (playOnAwake ? "true" : "false") + "}]}]}");
  return h.Find("Fx")->GetComponent<ParticleSystem>();
}

}  // namespace

TEST(ParticleSystemTest, PlaysStopsAndParticlesLiveOutTheirLifetime) {
  SceneHarness h;
  ParticleSystem* fx = LoadEmitter(h);
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_TRUE(fx->Particles().empty());

  fx->Play();
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_EQ(fx->Particles().size(), 5u);  // the burst
  // In 0.3 s the rate adds 50 * 0.3 = 15 particles to the burst of 5, which reaches the limit of
  // 20; none has yet lived its 0.5 s.
  h.RunFor(0.3);
  EXPECT_EQ(fx->Particles().size(), 20u);  // capped by the pool
  for (const auto& p : fx->Particles()) EXPECT_LT(p.age, p.lifetime);

  fx->Stop();
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_FALSE(fx->Particles().empty());
  // Stop ends emission but leaves the live particles, and 0.55 s outlasts the 0.5 s lifetime of
  // even the youngest.
  h.RunFor(0.55);
  EXPECT_TRUE(fx->Particles().empty());
  EXPECT_FALSE(fx->IsAlive());
}

TEST(ParticleSystemTest, ParticlesFallUnderGravity) {
  SceneHarness h;
  ParticleSystem* fx = LoadEmitter(h);
  fx->Play();
  h.RunFor(0.2);
  // A particle of age 0 has not lived through any time yet, so it is left out of the check.
  for (const auto& p : fx->Particles())
    if (p.age > 0) {
      EXPECT_LT(p.velocity.y, 0.0f);
    }
}

TEST(ParticleSystemTest, PlayOnAwakePlaysAtEveryActivationAndDeactivationClears) {
  SceneHarness h;
  ParticleSystem* fx = LoadEmitter(h, false, true);
  h.Find("Fx")->SetActive(true);
  EXPECT_TRUE(fx->IsPlaying());
  h.Step();
  h.Find("Fx")->SetActive(false);
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_TRUE(fx->Particles().empty());
  h.Find("Fx")->SetActive(true);
  EXPECT_TRUE(fx->IsPlaying());
}

TEST(ParticleSystemTest, SameSeedGivesTheSameParticles) {
  SceneHarness a(false, 7), b(false, 7);
  ParticleSystem* fa = LoadEmitter(a);
  ParticleSystem* fb = LoadEmitter(b);
  fa->Play();
  fb->Play();
  a.Step(3);
  b.Step(3);
  // Sizes are asserted first because the loop indexes both lists; the positions must then match
  // exactly, without a tolerance.
  ASSERT_EQ(fa->Particles().size(), fb->Particles().size());
  for (size_t i = 0; i < fa->Particles().size(); ++i)
    EXPECT_EQ(fa->Particles()[i].position, fb->Particles()[i].position);
}

TEST(ParticleSystemTest, ProjectEffectsLoadAndEmit) {
  for (const char* effect : {"warp", "confetti", "firework"}) {
    SceneHarness h(true);
    h.LoadScene(
        std::string(R"({"entities": [{"name": "Fx", "components": [{"type": "ParticleSystem", "effect": ")") +
        effect + R"("}]}]})");
    ParticleSystem* fx = h.Find("Fx")->GetComponent<ParticleSystem>();
    fx->Play();
    h.Step(5);
    EXPECT_FALSE(fx->Particles().empty()) << effect;
    EXPECT_TRUE(h.log().Texts().empty()) << effect;
  }
}

TEST(ParticleSystemTest, OneShotEffectStopsEmittingAfterItsDuration) {
  SceneHarness h(true);
  h.LoadScene(
      R"({"entities": [{"name": "Fx", "components": [{"type": "ParticleSystem", "effect": "firework"}]}]})");
  ParticleSystem* fx = h.Find("Fx")->GetComponent<ParticleSystem>();
  fx->Play();
  // Emission must be over by 0.85 s, while the last particles get another 1.2 s to die before
  // IsAlive is checked.
  h.RunFor(0.85);
  EXPECT_FALSE(fx->IsPlaying());
  h.RunFor(1.2);
  EXPECT_FALSE(fx->IsAlive());
}

// Each effect is bounded on its own; many emitters together share one bound, and their pools are given
// back when they go.
TEST(ParticleSystemTest, EmittersBeyondTheSharedBoundStayEmpty) {
  const int perEmitter = sr::load_limits::kMaxParticles;
  // The loop below runs up to and including this number, so one emitter too many is made: if 10
  // pools fitted, Fx9 would be the last with a pool and Fx10 the one left empty.
  const int fitting = static_cast<int>(sr::load_limits::kMaxPooledParticles) / perEmitter;
  std::string entities;
  for (int i = 0; i <= fitting; ++i)
    entities += std::string(i ? "," : "") + R"({"name": "Fx)" + std::to_string(i) +
                R"(", "components": [{"type": "ParticleSystem", "effect": "big", "playOnAwake": true}]})";
  // The harness is rebuilt in each round, so the second round passes only if the first gave its
  // pools back.
  for (int round = 0; round < 2; ++round) {
    SceneHarness h;
    // Each emitter shows a single particle, yet the bound is reached: what counts is maxParticles,
    // not how many are alive.
    h.WriteAsset("particles/big.json",
                 R"({"maxParticles": )" + std::to_string(perEmitter) + R"(, "burst": 1})");
    h.LoadScene(R"({"entities": [)" + entities + "]}");
    EXPECT_EQ(h.Find("Fx" + std::to_string(fitting - 1))->GetComponent<ParticleSystem>()->Particles().size(),
              1u);
    EXPECT_TRUE(h.Find("Fx" + std::to_string(fitting))->GetComponent<ParticleSystem>()->Particles().empty());
    EXPECT_EQ(h.log().Count("ParticleSystem on Fx" + std::to_string(fitting) +
                            ": the emitters' pools would pass 1000000 particles; this one stays empty"),
              1);
  }
}
