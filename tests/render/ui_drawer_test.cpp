/*
 * Loads JSON scenes into the harness, has UiDrawer turn their canvases into a flat list of shapes,
 * and checks the shapes' order, pixel geometry and style. No window or GL context is opened, so
 * these tests run without a display. The screen size is set before the scene is loaded and
 * stepped, and the expected pixels follow from it. Shapes are picked by index, which rests on the
 * drawing order: lower canvases first, then parents before their children. Time moves only through
 * the harness, which lets the tests sample presses, pulses and pops at chosen moments.
 */
#include "render/ui_drawer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/scene_harness.h"

namespace sr {
namespace {

using Kind = UiShape::Kind;

// Two canvases; the one listed first sorts above the other. A 540 x 960 screen halves every canvas unit.
constexpr const char* kScene = R"({"entities": [
  {"name": "Hud", "components": [{"type": "Canvas", "sortingOrder": 1},
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
   "children": [
    {"name": "Play", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [400, 100]},
        {"type": "Image", "color": [1, 0.5, 0, 1], "sprite": "rounded"},
        {"type": "Button"}],
     "children": [
      {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "GO", "fontSize": 80, "bold": true, "alignment": "Left"}]}]},
    {"name": "Progress", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 800], "sizeDelta": [800, 40]},
        {"type": "Image", "color": [1, 1, 0, 1]}]},
    {"name": "Invisible", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 0, 0, 0]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
  {"name": "Backdrop", "components": [{"type": "Canvas", "sortingOrder": 0},
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0.5]}]}
]})";

class UiDrawerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.engine().GetInput().SetScreenSize({540.0f, 960.0f});
    h_.LoadScene(kScene);
    h_.Step();
  }
  // A new drawer and list on each call, so whatever differs between two results comes from the
  // scene or the clock, not from an earlier Collect.
  std::vector<UiShape> Collect() {
    UiDrawList list;
    UiDrawer().Collect(h_.engine(), list);
    return list.Shapes();
  }
  test::SceneHarness h_;
};

TEST_F(UiDrawerTest, ReadsCanvasesInSortingOrderInScreenPixels) {
  const auto shapes = Collect();
  ASSERT_EQ(shapes.size(), 4u);  // backdrop, button, label, bar; nothing see-through or inactive
  EXPECT_EQ(shapes[0].size, glm::vec2(540.0f, 960.0f));
  EXPECT_FLOAT_EQ(shapes[0].colour.a, 0.5f);

  const UiShape& button = shapes[1];
  EXPECT_EQ(button.kind, Kind::Rect);
  // The anchor is the screen's centre, (270, 480). The offset of -400 units is -200 pixels, so the
  // button's centre is (270, 280); half of its 200 x 50 size away lies (170, 255).
  EXPECT_EQ(button.min, glm::vec2(170.0f, 255.0f));
  EXPECT_EQ(button.size, glm::vec2(200.0f, 50.0f));
  EXPECT_FLOAT_EQ(button.cornerRadius, 15.0f);

  const UiShape& label = shapes[2];
  EXPECT_EQ(label.kind, Kind::Text);
  EXPECT_EQ(label.text, "GO");
  EXPECT_FLOAT_EQ(label.style.size, 40.0f);  // font size is in canvas units
  EXPECT_EQ(label.style.face, FontFace::Bold);
  EXPECT_EQ(label.style.align, TextAlign::Left);
  // For text, min is the point the line is aligned to, not the corner of a box.
  EXPECT_EQ(label.min, glm::vec2(170.0f, 280.0f));  // left edge, middle of the rect
  EXPECT_FLOAT_EQ(label.style.outlineWidth, 40.0f * 0.06f);
  // A wider outline is asked for as a share of the size.
  h_.Find("Hud/Play/Label")->GetComponent<sr::Text>()->outlineWidth = 0.15f;
  // The component is changed in place and read by the next Collect, with no Step between: 40 *
  // 0.15 gives 6 pixels.
  EXPECT_FLOAT_EQ(Collect()[2].style.outlineWidth, 40.0f * 0.15f);
}

TEST_F(UiDrawerTest, FilledImagesCarryTheirFractionAndSide) {
  Image* bar = h_.Find("Hud/Progress")->GetComponent<Image>();
  bar->type = ImageType::Filled;
  bar->fillOrigin = FillOrigin::Right;
  bar->SetFillAmount(0.25f);
  // The bar is the last child drawn, after backdrop, button and label, hence index 3.
  UiShape filled = Collect()[3];
  EXPECT_EQ(filled.kind, Kind::Filled);
  EXPECT_FLOAT_EQ(filled.fill, 0.25f);
  EXPECT_TRUE(filled.fillFromRight);

  bar->SetFillAmount(0.0f);  // an empty bar draws nothing
  EXPECT_EQ(Collect().size(), 3u);
}

TEST_F(UiDrawerTest, APressedButtonShrinksWithItsContentsAboutItsCentre) {
  Button* play = h_.Find("Hud/Play")->GetComponent<Button>();
  // Stamping the click time with the present moment stands for a click, without sending any input.
  play->lastClickTime = h_.engine().Time().time;
  auto shapes = Collect();
  const float k = UiDrawer::kPressScale;
  // The resting centre, 170 + 200 / 2 = 270 across and 255 + 50 / 2 = 280 up, must hold while the
  // size shrinks.
  EXPECT_NEAR(shapes[1].min.x + shapes[1].size.x * 0.5f, 270.0f, 1e-3f);
  EXPECT_NEAR(shapes[1].min.y + shapes[1].size.y * 0.5f, 280.0f, 1e-3f);
  EXPECT_NEAR(shapes[1].size.x, 200.0f * k, 1e-3f);
  EXPECT_NEAR(shapes[2].style.size, 40.0f * k, 1e-3f);
  // The label's left edge rests 100 pixels from the button's centre, and that distance shrinks by
  // the same factor. Scaled about its own aligned point instead, the text would stay at 170 and
  // slip out of the button.
  EXPECT_NEAR(shapes[2].min.x, 270.0f - 100.0f * k, 1e-3f);

  h_.RunFor(UiDrawer::kPressSeconds + 0.05);  // and springs back
  shapes = Collect();
  // Compared exactly: once the press is over, no trace of the scale may remain.
  EXPECT_EQ(shapes[1].size, glm::vec2(200.0f, 50.0f));
}

TEST_F(UiDrawerTest, SolidRoundedButtonsStandOffTheScreenAndSinkWhenPressed) {
  auto shapes = Collect();
  const float raised = shapes[1].lift;
  EXPECT_GT(raised, 0.0f);
  EXPECT_EQ(shapes[0].lift, 0.0f);  // a see-through square backdrop lies flat
  // The progress bar is solid, but has neither the rounded sprite nor a Button.
  EXPECT_EQ(shapes[3].lift, 0.0f);

  h_.Find("Hud/Play")->GetComponent<Button>()->lastClickTime = h_.engine().Time().time;
  EXPECT_LT(Collect()[1].lift, raised);
}

// A start button and a word driven by the game's pop animator, on a 540 x 960 screen.
class UiMotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written before the scene is loaded, since the Word's Animator names this controller.
    h_.WriteAsset("animators/pop.json", R"({"defaultState": "Hidden", "states": [
      {"name": "Hidden", "clip": "hidden", "length": 1.0, "loop": true},
      {"name": "PerfectAnim", "clip": "pop", "length": 1.0, "loop": false}]})");
    h_.engine().GetInput().SetScreenSize({540.0f, 960.0f});
    // With no anchors or offsets given, all three sit at the screen's centre, (270, 480). At half
    // scale Go is 200 pixels wide and StartButton 150.
    h_.LoadScene(R"({"entities": [
      {"name": "Hud", "components": [{"type": "Canvas"},
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [
        {"name": "Go", "components": [{"type": "RectTransform", "sizeDelta": [400, 100]},
            {"type": "Image", "sprite": "rounded"}, {"type": "Button", "pulse": true}]},
        {"name": "Word", "components": [{"type": "RectTransform", "sizeDelta": [400, 100]},
            {"type": "Text", "text": "Perfect", "fontSize": 100}, {"type": "Animator", "controller": "pop"}]},
        {"name": "StartButton", "components": [{"type": "RectTransform", "sizeDelta": [300, 100]},
            {"type": "Image", "sprite": "rounded"}, {"type": "Button"}]}]}]})");
    h_.Step();
  }
  std::vector<UiShape> Collect() {
    UiDrawList list;
    UiDrawer().Collect(h_.engine(), list);
    return list.Shapes();
  }
  test::SceneHarness h_;
};

TEST_F(UiMotionTest, APulsingButtonBreathesAboutItsCentreAPlainOneStandsStill) {
  float smallest = 1e9f, largest = 0.0f;
  // Forty samples spread evenly over kPulseSeconds, to catch the widest and the narrowest moment.
  for (int i = 0; i < 40; ++i) {
    const std::vector<UiShape> shapes = Collect();
    const UiShape& button = shapes[0];
    EXPECT_NEAR(button.min.y + button.size.y * 0.5f, 480.0f, 1e-2f);
    smallest = std::min(smallest, button.size.x);
    largest = std::max(largest, button.size.x);
    // The word is still hidden here, so the last shape is StartButton.
    EXPECT_FLOAT_EQ(shapes.back().size.x, 150.0f);  // the plain one, whatever its name
    h_.RunFor(UiDrawer::kPulseSeconds / 40.0);
  }
  // Read with the limit below: if the largest stays under 200 * (1 + kPulseAmount) + 0.5 and the
  // swing exceeds 200 * kPulseAmount, the smallest is under 200.5. A button that merely stayed
  // swollen would fail.
  EXPECT_GT(largest - smallest, 200.0f * UiDrawer::kPulseAmount);       // it really breathes...
  EXPECT_LT(largest, 200.0f * (1.0f + UiDrawer::kPulseAmount) + 0.5f);  // ...and only gently
}

TEST_F(UiMotionTest, APoppingWordSwellsSettlesAndFadesHiddenOtherwise) {
  ASSERT_EQ(Collect().size(), 2u);  // hidden: only the buttons
  Animator* animator = h_.Find("Hud/Word")->GetComponent<Animator>();
  animator->Play("PerfectAnim");
  h_.RunFor(0.25);
  // Once visible, the word takes index 1, between the two buttons, as in the scene.
  const UiShape swelling = Collect()[1];
  // Font size 100 is 50 pixels at rest, so a quarter of the way through the one-second state it
  // must be above 55.
  EXPECT_GT(swelling.style.size, 50.0f * 1.1f);
  EXPECT_FLOAT_EQ(swelling.style.colour.a, 1.0f);
  EXPECT_LT(swelling.style.shadowOffset.y, 0.0f);  // a big word casts a shadow
  // Now 0.8 seconds into the state: the size has settled back to 50, while the fade has begun but
  // not ended.
  h_.RunFor(0.55);
  const UiShape fading = Collect()[1];
  EXPECT_NEAR(fading.style.size, 50.0f, 0.5f);
  EXPECT_LT(fading.style.colour.a, 1.0f);
  EXPECT_GT(fading.style.colour.a, 0.0f);
}

}  // namespace
}  // namespace sr
