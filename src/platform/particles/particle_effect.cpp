/*
 * Binds the settings of a particle effect to their field names and bounds the two counts.
 * ParticleSystem sizes its pool from maxParticles and emits burst at each Play.
 */
#include "platform/particles/particle_effect.h"

#include "platform/scene/field_codecs.h"

void sr::ParticleEffect::Reflect(TypeBuilder<ParticleEffect>& b) {
  // The pool is allocated whole, so its size is bounded; a burst beyond it would be dropped anyway.
  auto particleCount = [](const int& count, const FieldContext& ctx) {
    RequireWithin(count, 0, load_limits::kMaxParticles, ctx);
  };
  // Only maxParticles and burst get a check here. The other fields are bound without one, so code
  // that uses them has to handle the extremes, as Spawn does by keeping every lifetime at 0.001 or
  // more.
  b.Field("maxParticles", &ParticleEffect::maxParticles, particleCount)
      .Field("rate", &ParticleEffect::rate)
      .Field("burst", &ParticleEffect::burst, particleCount)
      .Field("duration", &ParticleEffect::duration)
      .Field("loop", &ParticleEffect::loop)
      .Field("lifetime", &ParticleEffect::lifetime)
      .Field("lifetimeJitter", &ParticleEffect::lifetimeJitter)
      .Field("speed", &ParticleEffect::speed)
      .Field("speedJitter", &ParticleEffect::speedJitter)
      .Field("spread", &ParticleEffect::spread)
      .Field("size", &ParticleEffect::size)
      .Field("endSize", &ParticleEffect::endSize)
      .Field("startColor", &ParticleEffect::startColor)
      .Field("endColor", &ParticleEffect::endColor)
      .Field("randomColor", &ParticleEffect::randomColor)
      .Field("gravity", &ParticleEffect::gravity)
      .Field("shape", &ParticleEffect::shape)
      .Field("extent", &ParticleEffect::extent);
}
