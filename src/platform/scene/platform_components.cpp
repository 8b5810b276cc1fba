/*
 * Fills the type registry with the engine layer's component classes, one call per class. Each call
 * takes the class's field table, built by its Reflect function if it has one, and stores it with a
 * factory and a cast. The scene loader later picks an entry by the "type" a data file gives, so a
 * class with no entry cannot be placed from a file.
 */
#include "platform/scene/platform_components.h"

#include "platform/animation/animator.h"
#include "platform/appearance/appearance.h"
#include "platform/appearance/level_theme.h"
#include "platform/camera/virtual_camera.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/field_codecs.h"
#include "platform/splines/rail_spline.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace sr {

// The text and the template argument are not checked against each other, so a new line must keep
// them in step. "sr::Canvas" is cut after its last "::" to the key "Canvas", which has to be
// unique in the registry whatever the namespace.
void RegisterPlatformComponents(TypeRegistry& registry) {
  registry.RegisterComponent<Animator>("sr::Animator");
  registry.RegisterComponent<VirtualCamera>("sr::VirtualCamera");
  registry.RegisterComponent<ParticleSystem>("sr::ParticleSystem");
  registry.RegisterComponent<BoxCollider>("sr::BoxCollider");
  registry.RegisterComponent<CapsuleCollider>("sr::CapsuleCollider");
  registry.RegisterComponent<Rigidbody>("sr::Rigidbody");
  registry.RegisterComponent<SphereCollider>("sr::SphereCollider");
  registry.RegisterComponent<RailSpline>("sr::RailSpline");
  registry.RegisterComponent<SplineFollower>("sr::SplineFollower");
  registry.RegisterComponent<SplineProjector>("sr::SplineProjector");
  registry.RegisterComponent<Button>("sr::Button");
  registry.RegisterComponent<Canvas>("sr::Canvas");
  registry.RegisterComponent<HorizontalLayoutGroup>("sr::HorizontalLayoutGroup");
  registry.RegisterComponent<Image>("sr::Image");
  registry.RegisterComponent<RectTransform>("sr::RectTransform");
  registry.RegisterComponent<Slider>("sr::Slider");
  registry.RegisterComponent<Text>("sr::Text");
  registry.RegisterComponent<Appearance>("sr::Appearance");
  registry.RegisterComponent<LevelTheme>("sr::LevelTheme");
}

}  // namespace sr
