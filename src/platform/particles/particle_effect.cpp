#include "platform/particles/particle_effect.h"
#include "scene/field_codecs.h"

void sr::ParticleEffect::Reflect(TypeBuilder<ParticleEffect>& b) {
  b.Field("maxParticles", &ParticleEffect::maxParticles)
      .Field("rate", &ParticleEffect::rate)
      .Field("burst", &ParticleEffect::burst)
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
