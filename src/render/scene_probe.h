#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace sr {

class Engine;
class Entity;

// One live particle, as the drawer needs it.
struct ParticleSample {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  glm::vec4 colour{1.0f};
  float size = 0.1f;
  float age = 0.0f;
  int index = 0;                        // within its system, to vary the look of each
  const std::string* effect = nullptr;  // the effect's asset name, never null
};

// What the drawer asks of the animation, particle and camera systems, kept in one place so the drawer
// itself only knows entities, their looks and rails.
namespace scene_probe {

// The pose of the camera the game shows; false when there is nothing to look at.
bool ActiveCameraPose(Engine& engine, glm::vec3& position, glm::quat& rotation, float& fovDegrees);
// The animator state playing on the entity or one of its children ("Ride", "Die" ...), "" if none.
const std::string& PoseOf(Entity& entity);
// The same with how long the state has played, for effects that run on the state's clock.
struct PoseSample {
  const std::string* state = nullptr;  // never null
  float seconds = 0.0f;
  float normalized = 0.0f;  // 0 at entry, 1 after one clip length
};
PoseSample PoseAndTimeOf(Entity& entity);
void ForEachParticle(Engine& engine, const std::function<void(const ParticleSample&)>& visit);

}  // namespace scene_probe
}  // namespace sr
