#pragma once
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

#include "platform/particles/particle_effect.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

struct Particle {
  glm::vec3 position{0.0f};  // world space
  glm::vec3 velocity{0.0f};
  glm::vec4 color{1.0f};
  float size = 0.0f;
  float age = 0.0f;
  float lifetime = 1.0f;
};

// A particle emitter simulated on the engine's clock with the engine's random generator, so headless runs
// repeat. The pool is sized once from the effect; nothing is allocated while it runs.
class ParticleSystem : public Component {
 public:
  std::string effect;        // effect asset name (assets/particles/NAME.json)
  bool playOnAwake = false;  // plays whenever the entity becomes active

  ~ParticleSystem() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Starts emitting (with the effect's burst) from the beginning of its duration.
  void Play();
  // Stops emitting; the particles already out live out their lifetime.
  void Stop();
  // Removes every live particle.
  void Clear();
  bool IsPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || aliveCount_ > 0; }
  // The live particles, for drawing.
  std::span<const Particle> Particles() const { return {pool_.data(), aliveCount_}; }
  const ParticleEffect& Effect() const { return settings_; }

  // Advances the simulation by dt seconds (Update does this with the frame's delta).
  void Simulate(float dt);

  static void Reflect(TypeBuilder<ParticleSystem>& b);

 private:
  void Emit(int count);
  void Spawn(Particle& p);

  // Particles pooled by every live emitter: each effect is bounded, but a scene of many emitters is not.
  // Per thread, as each engine runs on one.
  static inline thread_local std::size_t pooledParticles_ = 0;

  ParticleEffect settings_;
  std::vector<Particle> pool_;
  size_t aliveCount_ = 0;  // live particles are kept packed at the front of the pool
  bool playing_ = false;
  float playTime_ = 0.0f;
  float emitDebt_ = 0.0f;
};

}  // namespace sr
