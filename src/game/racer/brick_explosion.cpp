#include "game/racer/brick_explosion.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void BrickExplosion::Awake() { rigidbody = GetEntity().GetComponent<sr::Rigidbody>(); }

void BrickExplosion::Explode(const glm::vec3& explodePosition) {
  // Off the wall first, so the brick outlives the wall's deactivation.
  GetEntity().SetParent(nullptr, true);
  // A standing wall's bricks keep their colliders out of the physics world (the wall's own volume is what
  // racers meet); they take shape as they burst.
  for (const auto& component : GetEntity().Components())
    if (auto* collider = dynamic_cast<sr::Collider*>(component.get())) collider->SetEnabled(true);
  if (rigidbody) {
    rigidbody->ReleaseToPhysics();
    rigidbody->AddExplosionForce(explodePower, explodePosition, explodeRadius, explodeUpForce,
                                 sr::ForceMode::Impulse);
  }
  StartCoroutine(Deactivate());
}

sr::Routine BrickExplosion::Deactivate() {
  co_await sr::WaitSeconds(4.0f);
  GetEntity().SetActive(false);
}
