// How loud the game is, measured as a loudness meter hears it (ffmpeg's EBU R128 meter): a short race
// with a nitro, a ram and a wall, raced three times through the game binary with --audio-out, with only
// the music, with only the effects and with both, as the player's sound and music settings switch them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/game_process.h"
#include "support/temp_dir.h"
#include "support/text_file.h"
#include "support/wav_file.h"

namespace {

namespace fs = std::filesystem;

struct Loudness {
  double integrated = 0;  // LUFS
  double truePeak = 0;    // dBTP
};

// The summary ffmpeg's meter prints at the end of a file: "I: -16.2 LUFS" and, after "True peak:",
// "Peak: -1.3 dBFS".
double FigureAfter(const std::string& text, const std::string& label, std::size_t from) {
  const std::size_t at = text.find(label, from);
  EXPECT_NE(at, std::string::npos) << label << " missing from the meter's summary:\n" << text;
  return at == std::string::npos ? 0.0 : std::stod(text.substr(at + label.size()));
}

Loudness Measure(const fs::path& wav) {
  const sr::test::GameOutcome meter =
      sr::test::RunProgram({"ffmpeg", "-hide_banner", "-nostats", "-i", wav.string(), "-af",
                            "ebur128=peak=true", "-f", "null", "-"});
  EXPECT_EQ(meter.status, 0) << "ffmpeg (tools/setup.sh installs it): " << meter.Output();
  const std::size_t summary = meter.err.rfind("Summary:");
  if (summary == std::string::npos) {
    ADD_FAILURE() << "no loudness summary from ffmpeg: " << meter.Output();
    return {};
  }
  return {FigureAfter(meter.err, "I:", summary),
          FigureAfter(meter.err, "Peak:", meter.err.find("True peak:", summary))};
}

class RaceLoudness : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = sr::test::MakeTempDir("stickrail-loudness-");
    fs::copy(fs::path(STICKRAIL_SOURCE_DIR) / "assets", dir_ / "assets", fs::copy_options::recursive);
    const sr::test::GameOutcome tool = sr::test::RunGame(
        {"--make-levels", "--layouts", std::string(STICKRAIL_SOURCE_DIR) + "/tests/game/audio/loudness_race",
         "--out", (dir_ / "assets").string()});
    // Kept for the test to fail with: an assertion here would only skip it, and ctest counts a skip as a
    // pass.
    if (tool.status != 0) setUpError_ = "--make-levels: " + tool.Output();
  }
  void SetUp() override { ASSERT_EQ(setUpError_, ""); }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Races the level with these stored settings and returns its sound file; the log lies beside it.
  fs::path Race(const std::string& name, const std::string& prefs) {
    const fs::path data = dir_ / (name + "-data");
    fs::create_directories(data);
    sr::test::WriteText(data / "prefs.json", prefs);
    const fs::path wav = dir_ / (name + ".wav");
    const sr::test::GameOutcome game =
        sr::test::RunGame({"--headless", "--scene", "1", "--seconds", "8", "--fps", "30", "--script",
                           std::string(STICKRAIL_SOURCE_DIR) + "/tests/scripts/loudness_race.txt", "--assets",
                           (dir_ / "assets").string(), "--data-dir", data.string(), "--log",
                           Log(name).string(), "--audio-out", wav.string()});
    EXPECT_EQ(game.status, 0) << game.Output();
    return wav;
  }
  fs::path Log(const std::string& name) const { return dir_ / (name + ".jsonl"); }

  static fs::path dir_;
  static std::string setUpError_;
};

fs::path RaceLoudness::dir_;
std::string RaceLoudness::setUpError_;

TEST_F(RaceLoudness, ARaceIsLoudEnoughForAPhoneWithTheMusicUnderTheEffectsAndNothingClipped) {
  const fs::path both = Race("both", "{}");
  const fs::path music = Race("music", R"({"soundOn": 0})");
  const fs::path effects = Race("effects", R"({"musicOn": 0})");
  // The race holds what it is meant to: a nitro, a ram and a wall.
  const std::string log = sr::test::ReadText(Log("both"));
  for (const char* moment :
       {"OnRocketAnimation Triggered!", "OnKickFromBehind Triggered!", "Trigger with Wall!"})
    EXPECT_NE(log.find(moment), std::string::npos) << moment;

  const Loudness mix = Measure(both), musicAlone = Measure(music), effectsAlone = Measure(effects);
  const double musicUnder = effectsAlone.integrated - musicAlone.integrated;
  std::printf(
      "race loudness: %.1f LUFS, true peak %.1f dBTP; music alone %.1f LUFS, effects alone %.1f LUFS "
      "(music %.1f dB under the effects)\n",
      mix.integrated, mix.truePeak, musicAlone.integrated, effectsAlone.integrated, musicUnder);
  EXPECT_GE(mix.integrated, -18.0);
  EXPECT_LE(mix.integrated, -14.0);
  EXPECT_GE(musicUnder, 4.0);
  EXPECT_LE(musicUnder, 8.0);
  EXPECT_LT(mix.truePeak, 0.0);
  for (const fs::path& wav : {both, music, effects}) {
    const sr::test::Wav sound = sr::test::ReadWav(wav);
    EXPECT_NEAR(sound.Seconds(), 8.0, 0.05) << wav;
    EXPECT_LT(sound.Peak(), 32767) << wav << ": a sample at full scale";
  }
}

}  // namespace
