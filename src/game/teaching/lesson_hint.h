#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

// A lesson's hint over the track: what is coming, what to do, and a hand that swipes the way to go (or
// pushes straight ahead when the way is to stay). It shows on its own entity, which holds no button, so
// every touch still reaches the swipes.
class LessonHint : public sr::Component {
 public:
  sr::Ref<sr::Text> title;
  sr::Ref<sr::Text> action;
  sr::Ref<sr::RectTransform> hand;
  // Beside the hand, the way it swipes.
  sr::Ref<sr::Text> arrow;
  // Where a stroke of the hand starts (canvas units out from its place, the way it swipes: clear of the
  // rider between them), how far it goes and how long it takes.
  float strokeFrom = 170.0f;
  float strokeDistance = 180.0f;
  float strokeSeconds = 0.9f;

  void Update() override;

  // Shows the hint; direction -1 is a swipe to the left, 1 to the right, 0 no swipe (ride on).
  void Show(const std::string& what, const std::string& todo, int direction);
  // Turns the hand (and says what to do) without starting the hint again.
  void Point(int direction, const std::string& todo);
  void Hide();
  bool Showing() const;
  int Direction() const { return direction_; }

  static void Reflect(sr::TypeBuilder<LessonHint>& b);

 private:
  void PlaceHand(float stroke);

  int direction_ = 0;
  double strokeStart_ = 0.0;
  bool homeKnown_ = false;
  glm::vec2 handHome_{0.0f};
  glm::vec2 arrowHome_{0.0f};
};
