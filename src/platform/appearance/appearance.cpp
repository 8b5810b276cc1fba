#include "appearance/appearance.h"

#include "physics/box_collider.h"
#include "scene/entity.h"

SR_REGISTER_COMPONENT(sr::Appearance)

namespace sr {

glm::vec3 Appearance::DrawnSize() const {
  if (sizeSource == SizeSource::Collider)
    if (const auto* box = GetEntity().GetComponent<BoxCollider>()) return box->size * GetEntity().LossyScale();
  return size;
}

}  // namespace sr
