#pragma once
#include <glm/glm.hpp>

#include "platform/scene/reflection.h"

namespace sr {

enum class EmitterShape { Cone, Sphere, Box };

// Emitter settings of a particle effect: assets/particles/NAME.json.
struct ParticleEffect {
  static constexpr const char* kAssetFolder = "particles";

  int maxParticles = 64;  // the pool size; emission beyond it is dropped
  float rate = 10.0f;     // particles per second while emitting
  int burst = 0;          // particles emitted at once by Play()
  float duration = 1.0f;  // seconds of emission for an effect that does not loop
  bool loop = true;
  float lifetime = 1.0f;  // seconds, before lifetimeJitter
  float lifetimeJitter = 0.0f;
  float speed = 5.0f;  // world units per second, before speedJitter
  float speedJitter = 0.0f;
  float spread = 15.0f;  // cone half-angle in degrees around the entity's forward
  float size = 0.1f;
  float endSize = -1.0f;  // < 0: keeps size
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  bool randomColor = false;  // pick between startColor and endColor per particle instead of fading
  float gravity = 0.0f;      // world units per second squared, downwards
  EmitterShape shape = EmitterShape::Cone;
  glm::vec3 extent{0.0f};  // sphere radius in x / box half extents where the particles start

  static void Reflect(TypeBuilder<ParticleEffect>& b);
};

}  // namespace sr

SR_ENUM_NAMES(sr::EmitterShape, "Cone", "Sphere", "Box")
