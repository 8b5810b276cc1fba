#include <gtest/gtest.h>

#include "game/progressbars/scene_stage_progress_bar.h"
#include "support/scene_harness.h"
#include "support/test_component.h"

using sr::test::SceneHarness;

class TestStages : public SceneStageProgressBar<TestStages> {
 public:
  static constexpr const char* kClassName = "TestStages";
  // The hash names the Done state of the controller written in Load, which is the state Animations
  // looks for.
  void Awake() override { AnimationHash = sr::Animator::StringToHash("Done"); }
};
SR_TEST_COMPONENT(TestStages)

namespace {

class StageProgressBarTest : public ::testing::Test {
 protected:
  // The settings are pasted after the last property of the component, so a non-empty text must
  // begin with a comma.
  void Load(const std::string& settings = "") {
    h.WriteAsset("animators/point.json",
                 R"({"defaultState": "Idle", "states": [{"name": "Idle", "clip": "idle", "length": 1},
      {"name": "Done", "clip": "done", "length": 0.5}]})");
    h.WriteAsset(
        "prefabs/point.json",
        R"({"name": "Point", "components": [{"type": "Image"}, {"type": "Animator", "controller": "point"}]})");
    h.LoadScene(
        R"({"entities": [{"name": "Panel", "components": [{"type": "TestStages", "nextStageSprite": "n",
      "currentStageSprite": "c", "completeStageSprite": "x", "stagePointImageTemplate": "point",
      "stagePointsParentPanel": "Panel", "Animate": true)" +
        settings + "}]}]}");
    bar = h.Find("Panel")->GetComponent<TestStages>();
  }
  // The points' sprites in stage order, one letter each.
  std::string Sprites() const {
    std::string s;
    for (const auto& p : bar->StagePoints()) s += p->sprite;
    return s;
  }
  int Animations(int point) const {
    // Entries into the completion state (the default state counts one entry of its own).
    auto* animator = bar->StagePoints()[static_cast<size_t>(point)]->GetEntity().GetComponent<sr::Animator>();
    // A point that completed once has entered Idle and then Done, so 2 - 1 gives 1.
    return animator->CurrentStateName() == "Done" ? animator->StateEntries() - 1 : 0;
  }
  void Update(float v) { TestStages::UpdateProgress().Raise({v}); }

  SceneHarness h;
  TestStages* bar = nullptr;
};

TEST_F(StageProgressBarTest, RedrawsTheThreePointsAroundTheValue) {
  Load();
  TestStages::InitializeProgress().Raise({0, 5, 3});
  EXPECT_EQ(Sprites(), "cnnnn");  // the start layout, whatever the value
  TestStages::InitializeProgress().Raise({0, 5, 0});
  ASSERT_EQ(bar->StagePoints().size(), 5u);
  // For value v the bar sets point v - 1 to complete, v to current and v + 1 to next, counting
  // from 0. Here that is x, c, n on points 0, 1 and 2.
  Update(1);
  EXPECT_EQ(Sprites(), "xcnnn");
  EXPECT_EQ(Animations(0), 1);
  EXPECT_EQ(bar->StagePoints()[0]->GetEntity().GetComponent<sr::Animator>()->CurrentStateName(), "Done");

  TestStages::InitializeProgress().Raise({0, 5, 0});
  Update(3);  // a jump touches only points 2 to 4
  EXPECT_EQ(Sprites(), "cnxcn");
  Update(2);  // going back
  EXPECT_EQ(Sprites(), "cxcnn");
  EXPECT_EQ(Animations(1), 1);
}

TEST_F(StageProgressBarTest, AnnouncesTheFinishBeforeTheLastPointChanges) {
  Load();
  TestStages::InitializeProgress().Raise({0, 5, 0});
  Update(4);
  std::string spritesAtFinish;
  // Only the address of key matters: it identifies the subscription when it is removed.
  int key = 0;
  TestStages::OnProgressFinished().Subscribe(
      [&](OnFinishProgress<TestStages>) { spritesAtFinish = Sprites(); }, &key);
  Update(5);
  // The event belongs to the class and not to this bar, so the handler must go before the locals
  // it captures by reference do.
  TestStages::OnProgressFinished().Unsubscribe(&key);
  EXPECT_EQ(spritesAtFinish, "cnnxc");  // point 0 keeps its sprite after the jump to 4
  EXPECT_EQ(Sprites(), "cnnxx");
  EXPECT_EQ(h.log().Count("Finish was triggered in TestStages with CurrentProgress() >= 1"), 1);
}

TEST_F(StageProgressBarTest, RevertedRunsFromTheLastChildAndInvertedCountsDown) {
  Load(R"(, "fillDirection": "Reverted", "visualBehaviour": "InvertedRelativeToActual")");
  TestStages::InitializeProgress().Raise({0, 5, 0});
  h.Step();  // the first layout's points go at the end of the frame
  // Read after the step, so that the count covers just the five current points.
  const auto& children = h.Find("Panel")->Children();
  ASSERT_EQ(children.size(), 5u);
  EXPECT_EQ(&bar->StagePoints()[0]->GetEntity(), children.back());
  EXPECT_EQ(children.back()->GetComponent<sr::Image>()->sprite, "c");

  // Both visual values fit 6 minus the value. At 6 the points to redraw would be 5, 6 and 7, all
  // outside 0 to 4; at 5 only point 4 is inside.
  Update(0);  // visual value 6: beyond the row
  EXPECT_EQ(Sprites(), "cnnnn");
  Update(1);  // visual value 5: the last point completes
  EXPECT_EQ(Sprites(), "cnnnx");
}

// Asking a stage bar how it eases is a mistake of the code: the checked builds stop there, the optimised
// one answers that it does not.
TEST_F(StageProgressBarTest, SmoothingSettingsCannotBeRead) {
  Load();
  IProgressBar& contract = *bar;
#if defined(STICKRAIL_ASSERTS)
  EXPECT_DEATH((void)contract.GetSmoothType(), "Stage progress bars not implements smoothing.");
  EXPECT_DEATH((void)contract.SmoothDuration(), "Stage progress bars not implements  smoothing.");
#else
  EXPECT_EQ(contract.GetSmoothType(), SmoothType::None);
  EXPECT_EQ(contract.SmoothDuration(), 0.0f);
#endif
}

TEST_F(StageProgressBarTest, NoStagesBuildsNoPoints) {
  Load();
  TestStages::InitializeProgress().Raise({0, 0, 0});
  EXPECT_TRUE(bar->StagePoints().empty());
  // The update would address points 0 to 2, and none of them exists.
  Update(1);
  EXPECT_TRUE(bar->StagePoints().empty());
}

}  // namespace
