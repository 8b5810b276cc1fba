/*
 * Registers the image's fields under names, including the private fill fraction, which is bound as
 * a member and so bypasses the clamp in SetFillAmount.
 */
#include "platform/ui/image.h"

#include "platform/scene/field_codecs.h"

void sr::Image::Reflect(TypeBuilder<Image>& b) {
  b.Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("imageType", &Image::type)  // "type" names the component in scene files
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("raycastTarget", &Image::raycastTarget);
}
