// Stand-ins until the animation, particle and camera systems land: the real versions read the entity's
// Animator, every ParticleSystem's live particles and the active VirtualCamera.
#include "render/scene_probe.h"

#include "scene/engine.h"
#include "scene/entity.h"

namespace sr::scene_probe {

namespace {

Entity* FindPlayer(Engine& engine) {
  Entity* found = nullptr;
  const auto visit = [&](const Scene& scene) {
    scene.ForEachEntity([&](Entity* e) {
      if (e->Name() != "Player" || !e->ActiveInHierarchy()) return true;
      found = e;
      return false;
    });
  };
  for (const auto& scene : engine.Scenes())
    if (!found) visit(*scene);
  if (!found) visit(engine.PersistentScene());
  return found;
}

}  // namespace

bool ActiveCameraPose(Engine& engine, glm::vec3& position, glm::quat& rotation, float& fovDegrees) {
  Entity* player = FindPlayer(engine);
  if (!player) return false;
  // Behind and above the rider, looking a little down the track.
  const glm::vec3 target = player->Position() + glm::vec3(0.0f, 1.0f, 10.0f);
  position = player->Position() + glm::vec3(0.0f, 6.5f, -10.0f);
  rotation = LookRotation(glm::normalize(target - position));
  fovDegrees = 40.0f;
  return true;
}

std::string PoseOf(Entity&) { return ""; }

void ForEachParticle(Engine&, const std::function<void(const ParticleSample&)>&) {}

}  // namespace sr::scene_probe
