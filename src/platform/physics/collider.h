#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/physics/collider_desc.h"
#include "platform/physics/physics_handle.h"
#include "platform/physics/physics_pose.h"
#include "platform/scene/component.h"

namespace sr {

class Rigidbody;

// What the box, sphere and capsule colliders share: a centre in the entity's frame, the trigger flag,
// and their place in the physics world while the component is enabled on an active entity.
// Sizes are read when the collider joins the world, with the entity's scale baked in; call Refresh()
// after changing them at run time.
class Collider : public Component {
 public:
  glm::vec3 center{0.0f};
  bool isTrigger = false;

  // The body this collider moves with: an enabled Rigidbody on its own entity or the nearest parent.
  Rigidbody* AttachedRigidbody() const;
  bool InWorld() const { return static_cast<bool>(id_); }
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Fills in the shape and its sizes, with `scale` the entity's absolute world scale.
  virtual void DescribeShape(ColliderDesc& desc, const glm::vec3& scale) const = 0;

 private:
  friend class PhysicsSystem;
  ColliderId id_;
  BodyId body_;           // the body it is attached to in the world (may have gone stale)
  PhysicsPose lastPose_;  // the pose last handed to the world
  // What lastPose_ was worked out from: the entity's transform stamp and the physics system's body
  // count of changes. While both hold, the pose is the same and need not be worked out again.
  std::uint64_t poseStamp_ = 0;
  std::uint64_t poseBodiesEpoch_ = 0;
};

}  // namespace sr
