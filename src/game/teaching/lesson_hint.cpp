#include "game/teaching/lesson_hint.h"

#include <cmath>

#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

namespace {
// How far past the end of the hand's stroke its arrow stands.
constexpr float kArrowBeyond = 100.0f;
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
  sr::Text* arrowText = arrow.Get();
  sr::RectTransform* arrowPlace =
      arrowText ? arrowText->GetEntity().GetComponent<sr::RectTransform>() : nullptr;
  if (!homeKnown_) {
    if (place) handHome_ = place->anchoredPosition;
    if (arrowPlace) arrowHome_ = arrowPlace->anchoredPosition;
    homeKnown_ = true;
  }
  // Beside the rider, on the side to swipe to; to ride on, to its right, pushing ahead.
  const float side = direction_ == 0 ? 1.0f : static_cast<float>(direction_);
  const glm::vec2 from(side * strokeFrom, 0.0f);
  const glm::vec2 way = direction_ == 0 ? glm::vec2(0.0f, 1.0f) : glm::vec2(side, 0.0f);
  // The hand moves out fast and eases in at the end of its stroke, as a finger swipes; then it starts again.
  const float eased = 1.0f - (1.0f - stroke) * (1.0f - stroke);
  if (place) place->anchoredPosition = handHome_ + from + way * (strokeDistance * eased);
  // The arrow waits where the stroke ends.
  if (arrowPlace) arrowPlace->anchoredPosition = arrowHome_ + from + way * (strokeDistance + kArrowBeyond);
}

void LessonHint::Reflect(sr::TypeBuilder<LessonHint>& b) {
  b.Field("title", &LessonHint::title)
      .Field("action", &LessonHint::action)
      .Field("hand", &LessonHint::hand)
      .Field("arrow", &LessonHint::arrow)
      .Field("strokeFrom", &LessonHint::strokeFrom)
      .Field("strokeDistance", &LessonHint::strokeDistance)
      .Field("strokeSeconds", &LessonHint::strokeSeconds);
}
