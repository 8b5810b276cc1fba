/*
 * Runs a particle emitter over a fixed pool whose first aliveCount_ entries are the live ones.
 * Awake loads the settings and sizes the pool, so it has to come before Play for anything to be
 * emitted. Each Simulate first ages and moves the live particles, then emits new ones, which
 * therefore stay at age zero until the next step. The pool sizes of all emitters are summed in one
 * shared count, which the destructor lowers again.
 */
#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace sr {

void ParticleSystem::Awake() {
  if (!effect.empty()) {
    // The settings are assigned only if the load succeeds; after a LoadError the defaults stay and
    // the emitter still gets their pool of 64.
    try {
      settings_ = GetEngine().Assets().Asset<ParticleEffect>(effect);
    } catch (const LoadError& e) {
      Log::Error(std::string("ParticleSystem on ") + GetEntity().Name() + ": " + e.what());
    }
  }
  // Clamped before the cast, since a negative int would turn into a huge size_t.
  auto wanted = static_cast<size_t>(std::max(0, settings_.maxParticles));
  if (pooledParticles_ + wanted > load_limits::kMaxPooledParticles) {
    Log::Error(std::string("ParticleSystem on ") + GetEntity().Name() + ": the emitters' pools would pass " +
               std::to_string(load_limits::kMaxPooledParticles) + " particles; this one stays empty");
    wanted = 0;
  }
  pool_.resize(wanted);
  pooledParticles_ += wanted;
}

// The pool's size is exactly what Awake added to the shared count, or zero if Awake never ran.
ParticleSystem::~ParticleSystem() { pooledParticles_ -= pool_.size(); }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  playing_ = false;
  Clear();
}

// Particles still out from an earlier run are kept and take up room in the pool, so the burst may
// be cut short.
void ParticleSystem::Play() {
  playing_ = true;
  playTime_ = 0.0f;
  emitDebt_ = 0.0f;
  Emit(settings_.burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { aliveCount_ = 0; }

void ParticleSystem::Update() { Simulate(GetEngine().Time().deltaTime); }

void ParticleSystem::Simulate(float dt) {
  // Age and move what is out; the dead are swapped to the back so the live stay packed.
  const glm::vec3 gravity(0.0f, -settings_.gravity, 0.0f);
  for (size_t i = 0; i < aliveCount_;) {
    Particle& p = pool_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = pool_[--aliveCount_];
      // The index stays put, because the particle just moved into this slot has not been aged yet.
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    // Below 1 here, as particles that reached their lifetime were removed above; Spawn keeps
    // lifetime above zero, so the division holds.
    float t = p.age / p.lifetime;
    if (settings_.endSize >= 0) p.size = settings_.size + (settings_.endSize - settings_.size) * t;
    if (!settings_.randomColor)
      p.color = settings_.startColor + (settings_.endColor - settings_.startColor) * t;
    ++i;
  }
  if (!playing_) return;
  playTime_ += dt;
  emitDebt_ += settings_.rate * dt;
  // Whole particles are emitted and the fraction is carried over. At rate 10 and dt 0.16 the debt
  // is 1.6: one particle goes out and 0.6 waits for the next step.
  int count = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(count);
  Emit(count);
  if (!settings_.loop && playTime_ >= settings_.duration) playing_ = false;
}

void ParticleSystem::Emit(int count) {
  // When the pool is full the rest of the count is dropped, not owed to a later step.
  for (int i = 0; i < count && aliveCount_ < pool_.size(); ++i) Spawn(pool_[aliveCount_++]);
}

void ParticleSystem::Spawn(Particle& p) {
  Random& rng = GetEngine().Rng();
  Entity& e = GetEntity();
  // A direction inside the cone around forward: tilt by up to `spread`, then turn about forward.
  float tilt = glm::radians(settings_.spread) * std::sqrt(rng.Value());
  float turn = rng.Range(0.0f, glm::two_pi<float>());
  // Local forward is +z. The square root above spreads directions evenly over the cone instead of
  // crowding its axis: a draw of 0.25 gives half the spread.
  glm::vec3 local(std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt));
  glm::vec3 offset(0.0f);
  switch (settings_.shape) {
    case EmitterShape::Cone:
      break;
    case EmitterShape::Sphere: {
      glm::vec3 d(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
      float len = glm::length(d);
      // A vector this close to zero has no usable direction, so straight up stands in for it.
      d = len > 1e-4f ? d / len : glm::vec3(0, 1, 0);
      offset = d * settings_.extent.x * rng.Value();
      local = d;  // a sphere throws outwards
      break;
    }
    case EmitterShape::Box:
      offset = glm::vec3(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)) *
               settings_.extent;
      break;
  }
  glm::quat rotation = e.Rotation();
  p.position = e.Position() + rotation * offset;
  float speed = settings_.speed + rng.Range(-settings_.speedJitter, settings_.speedJitter);
  p.velocity = rotation * local * speed;
  p.age = 0.0f;
  // Jitter larger than the lifetime could go below zero: 0.5 with a draw of -0.8 gives -0.3, which
  // is raised to 0.001.
  p.lifetime =
      std::max(1e-3f, settings_.lifetime + rng.Range(-settings_.lifetimeJitter, settings_.lifetimeJitter));
  p.size = settings_.size;
  p.color = settings_.randomColor ? glm::mix(settings_.startColor, settings_.endColor, rng.Value())
                                  : settings_.startColor;
}

}  // namespace sr

void sr::ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& b) {
  // The effect is loaded with the scene, so a broken one is the scene's load error.
  b.Field("effect", &ParticleSystem::effect, [](const std::string& name, const FieldContext& ctx) {
     // An empty name is allowed and leaves the default settings; without an asset database the
     // name is not checked here.
     if (!name.empty() && ctx.assets) LoadAssetFor<ParticleEffect>(name, ctx);
   }).Field("playOnAwake", &ParticleSystem::playOnAwake);
}
