#include "app/hosts/anti_aliasing_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/hosts/render_scale_controller.h"
#include "game/core/game_settings.h"
#include "platform/prefs/prefs_store.h"
#include "support/temp_dir.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

constexpr double kBudget = 1000.0 / 60.0;

// Feeds a window's worth of frames of one interval: the probe's, then the controller's own windows.
void Frames(RenderScaleController& scaler, double intervalMs, int count) {
  for (int i = 0; i < count; ++i) scaler.AddFrame(intervalMs);
}

class AntiAliasingChoiceTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir_); }

  // A controller whose lowest scale still misses the budget by far.
  static RenderScaleController AtTheFloorAndSlow() {
    RenderScaleController scaler(kBudget, 0.5f, 1.0f);
    Frames(scaler, 200.0, RenderScaleController::kWarmUpFrames + RenderScaleController::kProbeFrames);
    EXPECT_TRUE(scaler.AtFloorAndSlow());
    return scaler;
  }

  fs::path dir_ = test::MakeTempDir("stickrail-aa-");
  PrefsStore prefs_{dir_ / "prefs.json", nullptr};
};

TEST_F(AntiAliasingChoiceTest, TheCommandLineThenTheSettingThenTheBudgetDecide) {
  const RenderScaleController roomy(kBudget, 0.5f, 1.0f);
  const RenderScaleController slow = AtTheFloorAndSlow();
  struct Case {
    std::optional<bool> forced;
    std::optional<int> setting;
    bool slowFrames;
    AntiAliasing expected;
  } cases[] = {
      {std::nullopt, std::nullopt, false, AntiAliasing::EdgeFilter},
      {std::nullopt, std::nullopt, true, AntiAliasing::Off},
      {std::nullopt, 1, true, AntiAliasing::EdgeFilter},  // the player's choice over the budget
      {std::nullopt, 0, false, AntiAliasing::Off},
      {false, 1, false, AntiAliasing::Off},  // the command line over the setting
      {true, 0, true, AntiAliasing::EdgeFilter},
  };
  for (const Case& c : cases) {
    if (c.setting)
      ASSERT_TRUE(prefs_.SetInt(GameSettings::AntiAliasing, *c.setting));
    else
      ASSERT_TRUE(prefs_.DeleteKey(GameSettings::AntiAliasing));
    AntiAliasingChoice choice(c.forced);
    EXPECT_EQ(choice.Mode(&prefs_, c.slowFrames ? slow : roomy, false), c.expected)
        << "forced " << (c.forced ? int(*c.forced) : -1) << ", setting " << c.setting.value_or(-1)
        << ", slow " << c.slowFrames;
  }
}

TEST_F(AntiAliasingChoiceTest, MultisamplesWhereItIsCheapAndStaysOffOnceTheBudgetRanOut) {
  RenderScaleController scaler = AtTheFloorAndSlow();
  AntiAliasingChoice choice;
  EXPECT_EQ(choice.Mode(nullptr, RenderScaleController(kBudget, 0.5f, 1.0f), true),
            AntiAliasing::Multisample);
  EXPECT_EQ(choice.Mode(nullptr, scaler, true), AntiAliasing::Off);
  Frames(scaler, 1.0, RenderScaleController::kWindowFrames);  // the frames got quick again
  ASSERT_FALSE(scaler.AtFloorAndSlow());
  EXPECT_EQ(choice.Mode(nullptr, scaler, true), AntiAliasing::Off) << "no coming and going with the frames";
  ASSERT_TRUE(prefs_.SetInt(GameSettings::AntiAliasing, 1));
  EXPECT_EQ(choice.Mode(&prefs_, scaler, true), AntiAliasing::Multisample) << "the setting still turns it on";
}

}  // namespace
}  // namespace sr
