#include "game/teaching/lesson_hint.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

namespace {
// The arrows of the font's repertoire, by direction.
const char* ArrowFor(int direction) {
  if (direction < 0) return "\u2190";
  if (direction > 0) return "\u2192";
  return "\u2191";
}
}  // namespace

void LessonHint::Show(const std::string& what, const std::string& todo, int direction) {
  if (sr::Text* t = title.Get()) t->text = what;
  strokeStart_ = GetEngine().Time().time;
  GetEntity().SetActive(true);
  Point(direction, todo);
}

void LessonHint::Point(int direction, const std::string& todo) {
  if (direction != direction_) strokeStart_ = GetEngine().Time().time;
  direction_ = direction;
  if (sr::Text* a = action.Get()) a->text = todo;
  if (sr::Text* a = arrow.Get()) a->text = ArrowFor(direction);
  PlaceHand(0.0f);
}

void LessonHint::Hide() { GetEntity().SetActive(false); }

bool LessonHint::Showing() const { return GetEntity().ActiveInHierarchy(); }

void LessonHint::Update() {
  if (strokeSeconds <= 0.0f) return;  // a hand that stands still
  const double since = GetEngine().Time().time - strokeStart_;
  PlaceHand(static_cast<float>(std::fmod(since, static_cast<double>(strokeSeconds)) / strokeSeconds));
}

void LessonHint::PlaceHand(float stroke) {
  sr::RectTransform* place = hand.Get();
  if (!place) return;
  if (!homeKnown_) {
    handHome_ = place->anchoredPosition;
    homeKnown_ = true;
  }
  // The hand moves out fast and eases in at the end of its stroke, as a finger swipes; then it starts again.
  const float eased = 1.0f - (1.0f - stroke) * (1.0f - stroke);
  const glm::vec2 way =
      direction_ == 0 ? glm::vec2(0.0f, 0.5f) : glm::vec2(static_cast<float>(direction_), 0.0f);
  place->anchoredPosition = handHome_ + way * (strokeDistance * eased);
}

void LessonHint::Reflect(sr::TypeBuilder<LessonHint>& b) {
  b.Field("title", &LessonHint::title)
      .Field("action", &LessonHint::action)
      .Field("hand", &LessonHint::hand)
      .Field("arrow", &LessonHint::arrow)
      .Field("strokeDistance", &LessonHint::strokeDistance)
      .Field("strokeSeconds", &LessonHint::strokeSeconds);
}
