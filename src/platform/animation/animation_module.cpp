/*
 * Ties the animator to the type registry, where its component goes under the fixed name
 * sr::Animator.
 */
#include "platform/animation/animation_module.h"

#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/scene/field_codecs.h"

namespace sr {

void RegisterAnimationModule(TypeRegistry& registry) {
  registry.RegisterComponent<Animator>("sr::Animator");
  registry.RegisterAssetKind<AnimatorController>();
}

}  // namespace sr
