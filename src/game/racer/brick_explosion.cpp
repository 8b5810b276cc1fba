#include "game/racer/brick_explosion.h"

#include "physics/rigidbody.h"
#include "scene/entity.h"
#include "scene/type_registry.h"

SR_REGISTER_COMPONENT(BrickExplosion)

void BrickExplosion::Awake() { rigidbody = GetEntity().GetComponent<sr::Rigidbody>(); }

void BrickExplosion::Explode(const glm::vec3& explodePosition) {
  // Off the wall first, so the brick outlives the wall's deactivation.
  GetEntity().SetParent(nullptr, true);
  if (rigidbody) {
    rigidbody->ReleaseToPhysics();
    rigidbody->AddExplosionForce(explodePower, explodePosition, explodeRadius, explodeUpForce, sr::ForceMode::Impulse);
  }
  StartCoroutine(Deactivate());
}

sr::Routine BrickExplosion::Deactivate() {
  co_await sr::WaitSeconds(4.0f);
  GetEntity().SetActive(false);
}
