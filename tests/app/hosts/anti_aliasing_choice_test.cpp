/*
 * Checks how AntiAliasingChoice picks a mode from the command line, the stored setting and what a
 * RenderScaleController has learnt from frames. The loops ask for the mode and then feed the
 * controller one frame, so an answer rests on the frames before it. With neither a forced value
 * nor a setting, the mode starts Off and turns on once the controller finds room in the frame
 * budget.
 */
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

constexpr double kRefresh = 1000.0 / 60.0;

// Frames whose GPU time is `gpuMs` whatever they are drawn with, shown on time.
void Frames(RenderScaleController& scaler, double gpuMs, int count) {
  for (int i = 0; i < count; ++i) {
    // Quality() is read anew for each frame, because the scaler may change it as frames come in.
    scaler.AddGpuTime(gpuMs, scaler.Quality());
    scaler.AddFrame(kRefresh);
  }
}

class AntiAliasingChoiceTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(dir_); }

  // Declared before prefs_, whose initialiser builds its path from dir_.
  fs::path dir_ = test::MakeTempDir("stickrail-aa-");
  PrefsStore prefs_{dir_ / "prefs.json", nullptr};
};

TEST_F(AntiAliasingChoiceTest, TheCommandLineThenTheSettingThenTheFramesDecide) {
  struct Case {
    std::optional<bool> forced;
    std::optional<int> setting;
    double gpuMs;  // what every frame costs
    AntiAliasing expected;
  } cases[] = {
      {std::nullopt, std::nullopt, 1.0, AntiAliasing::EdgeFilter},  // room for it: the controller tries it
      {std::nullopt, std::nullopt, 14.0, AntiAliasing::Off},        // none
      {std::nullopt, 1, 14.0, AntiAliasing::EdgeFilter},            // the player's choice over the budget
      {std::nullopt, 0, 1.0, AntiAliasing::Off},
      {false, 1, 1.0, AntiAliasing::Off},  // the command line over the setting
      {true, 0, 14.0, AntiAliasing::EdgeFilter},
  };
  for (const Case& c : cases) {
    // The store is shared by the cases, so one without a setting deletes the key; in the first
    // case it is already absent, and that must succeed too.
    if (c.setting)
      ASSERT_TRUE(prefs_.SetInt(GameSettings::AntiAliasing, *c.setting));
    else
      ASSERT_TRUE(prefs_.DeleteKey(GameSettings::AntiAliasing));
    const AntiAliasingChoice choice(c.forced);
    RenderScaleController scaler(kRefresh, 0.5f, 1.0f);
    AntiAliasing mode = AntiAliasing::Off;
    // 200 frames let the controller settle; 14 ms of a 16.7 ms refresh leaves too little room for
    // the filter.
    for (int i = 0; i < 200; ++i) {
      mode = choice.Mode(&prefs_, scaler, false);
      Frames(scaler, c.gpuMs, 1);
    }
    EXPECT_EQ(mode, c.expected) << "forced " << (c.forced ? int(*c.forced) : -1) << ", setting "
                                << c.setting.value_or(-1) << ", gpu " << c.gpuMs;
  }
}

TEST_F(AntiAliasingChoiceTest, MultisamplesWhereItIsCheapAndFollowsTheSettingMidGame) {
  const AntiAliasingChoice choice;
  RenderScaleController scaler(kRefresh, 0.5f, 1.0f);
  EXPECT_EQ(choice.Mode(nullptr, scaler, true), AntiAliasing::Off) << "it starts plain";
  for (int i = 0; i < 200; ++i) {
    choice.Mode(nullptr, scaler, true);
    Frames(scaler, 1.0, 1);
  }
  // The last argument is true here, and the result is Multisample where the cases above, passing
  // false, get EdgeFilter.
  EXPECT_EQ(choice.Mode(nullptr, scaler, true), AntiAliasing::Multisample);
  ASSERT_TRUE(prefs_.SetInt(GameSettings::AntiAliasing, 0));
  EXPECT_EQ(choice.Mode(&prefs_, scaler, true), AntiAliasing::Off) << "the settings panel turned it off";
  ASSERT_TRUE(prefs_.SetInt(GameSettings::AntiAliasing, 1));
  EXPECT_EQ(choice.Mode(&prefs_, scaler, true), AntiAliasing::Multisample);
}

}  // namespace
}  // namespace sr
