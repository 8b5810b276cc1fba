/*
 * Covers four small widgets: a swinging rotation, a pin turned by a slider, a slider with a
 * switchable sign and an animated damage text. The first is a pure function of time and needs no
 * scene; the others are loaded from JSON and checked through the engine components they change.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/widgets/damage_text.h"
#include "game/widgets/directional_indicator_slider.h"
#include "game/widgets/simple_rot.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

namespace {

TEST(SimpleRotTest, SwingsTwentyFiveDegreesAboutUp) {
  EXPECT_NEAR(glm::angle(SimpleRot::SwingAt(0.0)), 0.0f, 1e-5f);
  // 1.5708 is about pi / 2, a quarter period, where the swing is at its widest.
  glm::quat q = SimpleRot::SwingAt(1.5708);
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 25.0f, 1e-3f);
  // The angle alone would also be 25 for a swing to the other side; the axis pointing up settles
  // the direction.
  EXPECT_NEAR(glm::axis(q).y, 1.0f, 1e-5f);
}

TEST(WidgetsTest, ArcTurnsThePinByTheSlidersShareOfStep) {
  SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "Slider", "components": [{"type": "Slider", "minValue": 0, "maxValue": 100, "value": 50}]},
    {"name": "Arc", "components": [{"type": "DirectionalIndicator_Arc", "rollBar": "Slider", "pinContainer": "Arc/Pin",
      "step": 90, "smoothStep": 0}], "children": [{"name": "Pin", "components": [{"type": "RectTransform"}]}]}]})");
  // The value 50 is half of the range 0 to 100, and half of the 90 degree step is 45. With
  // smoothStep at 0 the pin gets there in a single step.
  h.Step();
  glm::vec3 euler = sr::ToEulerDegrees(h.Find("Arc/Pin")->LocalRotation());
  EXPECT_NEAR(euler.z, 45.0f, 1e-3f);
  EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
}

TEST(WidgetsTest, SignedSliderShowsTheValueWithItsSign) {
  SceneHarness h;
  h.LoadScene(R"({"entities": [
    {"name": "Both", "components": [{"type": "Slider", "minValue": -100, "maxValue": 100}, {"type": "DirectionalIndicator_Slider"}]},
    {"name": "Up", "components": [{"type": "Slider", "minValue": 0, "maxValue": 100}, {"type": "DirectionalIndicator_Slider"}]}]})");
  auto* both = h.Find("Both")->GetComponent<DirectionalIndicator_Slider>();
  // The sign starts out negative, so 5 is shown as -5 until ChangeDirection flips it.
  both->SetValue(5);
  EXPECT_EQ(h.Find("Both")->GetComponent<sr::Slider>()->Value(), -5.0f);
  both->ChangeDirection();
  both->SetValue(5);
  EXPECT_EQ(h.Find("Both")->GetComponent<sr::Slider>()->Value(), 5.0f);
  h.Find("Up")->GetComponent<DirectionalIndicator_Slider>()->SetValue(5);  // -5 is below this slider's range
  // The slider clamps the value to its minimum of 0.
  EXPECT_EQ(h.Find("Up")->GetComponent<sr::Slider>()->Value(), 0.0f);
}

TEST(WidgetsTest, DamageTextRestartsItsAnimationWithEachCall) {
  SceneHarness h;
  h.WriteAsset("animators/damage.json",
               R"({"defaultState": "Hidden", "states": [{"name": "Hidden", "clip": "h", "length": 1},
    {"name": "DamageAnim", "clip": "d", "length": 0.8}]})");
  h.LoadScene(
      R"({"entities": [{"name": "Hit", "components": [{"type": "Text"}, {"type": "Animator", "controller": "damage"},
    {"type": "DamageText", "animator": "Hit", "damageText": "Hit"}]}]})");
  auto* text = h.Find("Hit")->GetComponent<DamageText>();
  text->SetUpDamageText("12", glm::vec4(1, 0, 0, 1));
  // No step runs between the two calls, so the restart has to happen inside the call itself.
  text->SetUpDamageText("40", glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(h.Find("Hit")->GetComponent<sr::Text>()->text, "40");
  EXPECT_EQ(h.Find("Hit")->GetComponent<sr::Text>()->color, glm::vec4(0, 1, 0, 1));
  auto* animator = h.Find("Hit")->GetComponent<sr::Animator>();
  EXPECT_EQ(animator->CurrentStateName(), "DamageAnim");
  EXPECT_EQ(animator->StateEntries(),
            3);  // the default state, then DamageAnim twice: the second call restarted it
}

}  // namespace
