#pragma once
#include <glm/glm.hpp>

#include "scene/type_registry.h"

namespace sr {

enum class EmitterShape { Cone, Sphere, Box };

// Emitter settings of a particle effect: assets/particles/NAME.json.
struct ParticleEffect {
  static constexpr const char* kAssetFolder = "particles";

  int maxParticles = 64;    // the pool size; emission beyond it is dropped
  float rate = 10.0f;       // particles per second while emitting
  int burst = 0;            // particles emitted at once by Play()
  float duration = 1.0f;    // seconds of emission for an effect that does not loop
  bool loop = true;
  float lifetime = 1.0f;    // seconds, before lifetimeJitter
  float lifetimeJitter = 0.0f;
  float speed = 5.0f;       // world units per second, before speedJitter
  float speedJitter = 0.0f;
  float spread = 15.0f;     // cone half-angle in degrees around the entity's forward
  float size = 0.1f;
  float endSize = -1.0f;    // < 0: keeps size
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  bool randomColor = false; // pick between startColor and endColor per particle instead of fading
  float gravity = 0.0f;     // world units per second squared, downwards
  EmitterShape shape = EmitterShape::Cone;
  glm::vec3 extent{0.0f};   // sphere radius in x / box half extents where the particles start

  static void Reflect(TypeBuilder<ParticleEffect>& b) {
    // The pool is allocated whole, so its size is bounded; a burst beyond it would be dropped anyway.
    auto particleCount = [](const int& count, const FieldContext& ctx) {
      RequireWithin(count, 0, load_limits::kMaxParticles, ctx);
    };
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
};

}  // namespace sr

SR_ENUM_NAMES(sr::EmitterShape, "Cone", "Sphere", "Box")
