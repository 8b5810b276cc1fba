// What the drawer reads from the animation, particle and camera systems.
#include "render/scene_probe.h"

#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera.h"
#include "platform/particles/particle_system.h"
#include "platform/scene/engine.h"
#include "platform/scene/entity.h"

namespace sr::scene_probe {

// The three outputs are written only when a camera is active, so on false the caller's values stay
// as they were.
bool ActiveCameraPose(Engine& engine, glm::vec3& position, glm::quat& rotation, float& fovDegrees) {
  VirtualCamera* camera = VirtualCamera::Active(engine);
  if (!camera) return false;
  position = camera->GetEntity().Position();
  rotation = camera->GetEntity().Rotation();
  fovDegrees = camera->fieldOfView;
  return true;
}

// The shared empty string keeps the state pointer non-null when no animator is found, and both
// times then stay at 0. PoseOf relies on this when it dereferences the pointer unchecked.
PoseSample PoseAndTimeOf(Entity& entity) {
  static const std::string kNone;
  static const std::string kDie = "Die";
  const Animator* animator = entity.GetComponentInChildren<Animator>();
  if (!animator) return {&kNone};
  const std::string& state = animator->CurrentStateName();
  // The "Death" state is reported as "Die", the pose name that SceneMeshes::Rider takes.
  return {state == "Death" ? &kDie : &state, animator->CurrentStateTime(), animator->CurrentNormalizedTime()};
}

const std::string& PoseOf(Entity& entity) { return *PoseAndTimeOf(entity).state; }

void ForEachParticle(Engine& engine, const std::function<void(const ParticleSample&)>& visit) {
  for (ParticleSystem* system : engine.FindAll<ParticleSystem>()) {
    // Numbering restarts at 0 in each system, so an index identifies a particle only together with
    // its system.
    int index = 0;
    for (const Particle& p : system->Particles())
      visit({p.position, p.velocity, p.color, p.size, p.age, index++, &system->effect});
  }
}

}  // namespace sr::scene_probe
