/*
 * Works out the scale a mesh is drawn at and binds the look's fields to their names.
 */
#include "platform/appearance/appearance.h"

#include "platform/physics/box_collider.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

namespace sr {

glm::vec3 Appearance::DrawnSize() const {
  // The product goes axis by axis: a box 2 wide on an entity scaled by 3 gives 6, whereas `size`
  // comes back without the entity's scale.
  if (sizeSource == SizeSource::Collider)
    if (const auto* box = GetEntity().GetComponent<BoxCollider>())
      return box->size * GetEntity().LossyScale();
  return size;
}

}  // namespace sr

void sr::Appearance::Reflect(TypeBuilder<Appearance>& b) {
  b.Field("mesh", &Appearance::mesh)
      .Field("paint", &Appearance::paint)
      .Field("capPaint", &Appearance::capPaint)
      .Field("trailPaint", &Appearance::trailPaint)
      .Field("sizeSource", &Appearance::sizeSource)
      .Field("size", &Appearance::size);
}
