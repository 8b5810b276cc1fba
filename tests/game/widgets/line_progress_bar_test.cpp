/*
 * Checks line progress bars from the value they are given to the fill of their image, and the
 * finish they announce on the way. A bar is first initialized with a minimum, maximum and current
 * value, which also settles whether it counts as rising or falling, and is then updated. The bars
 * come in two kinds: one is driven through its own component, the other through signals shared by
 * its whole class. Most of the care goes into when the finish comes, how often, and how it stands
 * to the fill under smoothing.
 */
#include <gtest/gtest.h>

#include "game/progressbars/go_line_progress_bar.h"
#include "game/progressbars/scene_line_progress_bar.h"
#include "support/scene_harness.h"
#include "support/test_component.h"

using sr::test::SceneHarness;

// Passing itself as the template argument gives this class its own set of signals, so raising them
// here reaches TestLineBar components only.
class TestLineBar : public SceneLineProgressBar<TestLineBar> {
 public:
  static constexpr const char* kClassName = "TestLineBar";
};
SR_TEST_COMPONENT(TestLineBar)

namespace {

// The name serves both as the entity's name and as the bar's image reference, so each bar fills
// the Image beside it. The settings are spliced in right after that reference, so they must be
// empty or begin with a comma, as in the cases below.
std::string BarEntity(const std::string& name, const std::string& type, const std::string& settings,
                      bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "Image"}, {"type": ")" + type + R"(", "progressBarImage": ")" + name +
         "\"" + settings + "}]}";
}

class LineProgressBarTest : public ::testing::Test {
 protected:
  // The reference belongs to the scene just loaded, so a loop over cases takes a new one after
  // each load.
  GOLineProgressBar& Load(const std::string& settings = "") {
    h.LoadScene(R"({"entities": [)" + BarEntity("Bar", "GOLineProgressBar", settings) + "]}");
    return *h.Find("Bar")->GetComponent<GOLineProgressBar>();
  }
  float Fill(const std::string& name = "Bar") {
    return h.Find(name)->GetComponent<sr::Image>()->FillAmount();
  }
  SceneHarness h;
};

TEST_F(LineProgressBarTest, FillFollowsVisualBehaviourAndDirection) {
  struct Case {
    std::string settings;
    float min, max, value, fill;
    sr::FillOrigin origin;
  };
  // For the third case, (110 - 35 - 10) / 100 gives 0.65. Reverting the direction changes only the
  // side the fill starts from: 25 of 100 is still 0.25.
  const Case cases[] = {
      {"", 0, 100, 25, 0.25f, sr::FillOrigin::Left},
      {R"(, "visualBehaviour": "InvertedRelativeToActual")", 0, 100, 25, 0.75f, sr::FillOrigin::Left},
      // The inverse subtracts the minimum once more: 10..110 at 35 fills 0.65, not 0.75.
      {R"(, "visualBehaviour": "InvertedRelativeToActual")", 10, 110, 35, 0.65f, sr::FillOrigin::Left},
      {R"(, "fillDirection": "Reverted")", 0, 100, 25, 0.25f, sr::FillOrigin::Right},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings + " at " + std::to_string(c.value));
    GOLineProgressBar& bar = Load(c.settings);
    bar.Initialize(c.min, c.max, c.value);
    auto* image = h.Find("Bar")->GetComponent<sr::Image>();
    EXPECT_EQ(image->type, sr::ImageType::Filled);
    EXPECT_EQ(image->fillOrigin, c.origin);
    EXPECT_NEAR(image->FillAmount(), c.fill, 1e-5f);
  }
}

TEST_F(LineProgressBarTest, TheFillStaysWithinTheImageWhateverTheValue) {
  // Beyond either end of the range the image is full or empty, never more: the model holds the bound,
  // not only the renderer.
  struct Case {
    std::string settings;
    float value, fill;
  };
  const Case cases[] = {
      {"", 150, 1.0f},
      {"", -50, 0.0f},
      {R"(, "visualBehaviour": "InvertedRelativeToActual")", 150, 0.0f},
      {R"(, "visualBehaviour": "InvertedRelativeToActual")", -50, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings + " at " + std::to_string(c.value));
    GOLineProgressBar& bar = Load(c.settings);
    bar.Initialize(0, 100, 50);
    bar.UpdateCurrentProgress(c.value);
    EXPECT_EQ(Fill(), c.fill);
  }
  auto* image = h.Find("Bar")->GetComponent<sr::Image>();
  // These go straight to the image, with no bar involved, to show that it holds the bound itself:
  // 1.7 is kept as 1 and -0.3 as 0, while 0.4 passes unchanged.
  for (const auto& [amount, held] : {std::pair{1.7f, 1.0f}, {-0.3f, 0.0f}, {0.4f, 0.4f}}) {
    image->SetFillAmount(amount);
    EXPECT_EQ(image->FillAmount(), held) << amount;
  }
}

TEST_F(LineProgressBarTest, RisingBarAnnouncesItsFinishOnce) {
  GOLineProgressBar& bar = Load();
  int finishes = 0;
  bar.OnProgressFinished().Subscribe([&] { ++finishes; });
  bar.Initialize(0, 100, 0);
  EXPECT_TRUE(
      h.log().Contains("Initialized on Entity Bar with Values (click for full details)\n MinValue = 0, "
                       "MaxValue = 100, CurrentValue = "
                       "0.\n Is this progress decreasing?=False.\n Visual behaviour == SameAsActual\n Fill "
                       "direction == Original"));
  bar.UpdateCurrentProgress(60);
  EXPECT_EQ(finishes, 0);
  // Overshooting to 120 counts as reaching the end and is logged as progress 1. The following 100
  // is at the end too, but must not announce it again.
  bar.UpdateCurrentProgress(120);
  bar.UpdateCurrentProgress(100);
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(bar.Finished());
  EXPECT_EQ(h.log().Count("Finish was triggered on Entity Bar with CurrentProgress() == 1"), 1);
}

TEST_F(LineProgressBarTest, ABarThatStartedFullStaysFalling) {
  GOLineProgressBar& bar = Load();
  int finishes = 0;
  bar.OnProgressFinished().Subscribe([&] { ++finishes; });
  bar.Initialize(0, 100, 100);  // starting at the end announces nothing
  EXPECT_TRUE(bar.Decrease());
  EXPECT_EQ(finishes, 0);
  // For a falling bar the finish lies at the minimum, so leaving 100 for 30 is only progress.
  bar.UpdateCurrentProgress(30);
  EXPECT_EQ(finishes, 0);

  // Starting at 0 would make a new bar rising, but this one keeps the direction from its first
  // initialization, so 0 is its finish.
  bar.Initialize(0, 100, 0);
  EXPECT_TRUE(bar.Decrease());
  bar.UpdateCurrentProgress(0);
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(h.log().Contains("Finish was triggered on Entity Bar with CurrentProgress() == 0"));
}

TEST_F(LineProgressBarTest, FinishComesOnceAndBeforeTheFillInEverySmoothingMode) {
  for (const char* mode : {"None", "VisuallyOnly", "ActuallyAndVisually"}) {
    SCOPED_TRACE(mode);
    GOLineProgressBar& bar = Load(std::string(R"(, "smoothType": ")") + mode + R"(", "smoothDuration": 0.5)");
    bar.Initialize(0, 100, 0);
    std::vector<std::pair<float, float>> seen;  // value and fill at each finish
    // The fill is read inside the callback because the order can only be seen at that moment;
    // after the run it is 1 in every mode.
    bar.OnProgressFinished().Subscribe([&] { seen.emplace_back(bar.CurrentValue(), Fill()); });
    bar.UpdateCurrentProgress(100);
    if (std::string(mode) == "ActuallyAndVisually") {
      EXPECT_TRUE(seen.empty());  // the value itself moves, so the finish waits for it
      EXPECT_EQ(bar.CurrentValue(), 0.0f);
    }
    // Two seconds leave ample room for the 0.5 s smoothing, so a second finish would have shown up
    // by then.
    h.RunFor(2.0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 100.0f);
    EXPECT_LT(seen[0].second, 1.0f);
    EXPECT_EQ(Fill(), 1.0f);
  }
}

TEST_F(LineProgressBarTest, ALaterSmoothUpdateTakesOverFromTheEarlierOne) {
  GOLineProgressBar& bar = Load(R"(, "smoothType": "ActuallyAndVisually", "smoothDuration": 0.5)");
  bar.Initialize(0, 100, 50);
  bar.UpdateCurrentProgress(0);
  // Three frames leave the move from 50 towards 0 under way when the new target arrives.
  h.Step(3);
  bar.UpdateCurrentProgress(80);
  h.RunFor(3.0);
  EXPECT_EQ(bar.CurrentValue(), 80.0f);
  // The right end value alone could hide an old routine still running beside the new one, so none
  // may be left alive.
  EXPECT_EQ(h.engine().Routines().LiveCount(), 0u);
}

TEST_F(LineProgressBarTest, SceneBarsOfOneClassAnswerOneRaiseWhileEnabled) {
  h.LoadScene(R"({"entities": [)" + BarEntity("A", "TestLineBar", "") + "," +
              BarEntity("B", "TestLineBar", "") + "," + BarEntity("Off", "TestLineBar", "", false) + "]}");
  int finishes = 0;
  // Only the address of this variable matters: it identifies the subscription so that it can be
  // removed at the end.
  int key = 0;
  TestLineBar::OnProgressFinished().Subscribe([&](OnFinishProgress<TestLineBar>) { ++finishes; }, &key);

  TestLineBar::InitializeProgress().Raise({0, 10, 0});
  // Three bars are in the scene, but the inactive one does not answer, so the line appears twice.
  EXPECT_EQ(
      h.log().Count(
          "Initialized TestLineBar with Values (click for full details)\n MinValue = 0, MaxValue = 10, "
          "CurrentValue = 0.\n Is this progress decreasing?=False.\n Visual behaviour == SameAsActual\n "
          "Fill direction == Original"),
      2);
  TestLineBar::UpdateProgress().Raise({10});
  EXPECT_EQ(finishes, 2);
  EXPECT_EQ(h.log().Count("Finish was triggered in TestLineBar with CurrentProgress() == 1"), 2);
  EXPECT_EQ(Fill("A"), 1.0f);
  EXPECT_EQ(Fill("B"), 1.0f);
  EXPECT_EQ(h.Find("Off")->GetComponent<TestLineBar>()->CurrentValue(), 0.0f);

  // A bar that is switched off stops answering either signal, and answers both again once back on.
  const auto value = [&](const char* bar) {
    return h.Find(bar)->GetComponent<TestLineBar>()->CurrentValue();
  };
  h.Find("B")->SetActive(false);
  TestLineBar::InitializeProgress().Raise({0, 10, 5});
  TestLineBar::UpdateProgress().Raise({7});
  // A takes 5 and then 7, while B misses both signals and keeps the 10 from before it was switched
  // off.
  EXPECT_EQ(value("A"), 7.0f);
  EXPECT_EQ(value("B"), 10.0f);
  h.Find("B")->SetActive(true);
  TestLineBar::InitializeProgress().Raise({0, 10, 2});
  TestLineBar::UpdateProgress().Raise({3});
  EXPECT_EQ(value("A"), 3.0f);
  EXPECT_EQ(value("B"), 3.0f);
  // The signal belongs to the class, not to the scene, and the callback holds a reference to a
  // local counter, so it has to be removed before the test returns.
  TestLineBar::OnProgressFinished().Unsubscribe(&key);
}

}  // namespace
