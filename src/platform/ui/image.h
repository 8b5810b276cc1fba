#pragma once
#include <algorithm>
#include <glm/glm.hpp>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class FillOrigin { Left, Right };

// A screen-space image: a colour or a sprite, optionally drawn filled to a fraction.
class Image : public Component {
 public:
  glm::vec4 color{1.0f};
  std::string sprite;  // a sprite name the renderer knows (e.g. "rounded", "circle", "star"); empty = plain
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool preserveAspect = false;
  bool raycastTarget = true;

  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

  static void Reflect(TypeBuilder<Image>& b);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace sr

SR_ENUM_NAMES(sr::ImageType, "Simple", "Filled")
SR_ENUM_NAMES(sr::FillMethod, "Horizontal", "Vertical", "Radial360")
SR_ENUM_NAMES(sr::FillOrigin, "Left", "Right")
