#pragma once

#include "platform/physics/physics_pose.h"

namespace sr {

// Everything needed to create a rigid body. Its centre of mass is its origin.
struct BodyDesc {
  float mass = 1.0f;  // kg; raised to a small minimum so a simulated body always moves
  bool useGravity = true;
  bool isKinematic = false;  // moved by its entity through SetBodyPose, pushes but is never pushed
  PhysicsPose pose;          // world pose
};

}  // namespace sr
