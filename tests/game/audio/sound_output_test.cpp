#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wav_file.h"

// The first level raced through the game binary with --audio-out: what the WAV holds at the moments the log
// records, with the player's sound and music settings.
namespace {

const std::string kScript = std::string(STICKRAIL_SOURCE_DIR) + "/tests/scripts/sound_check.txt";
using sr::test::ReadWav;
using sr::test::Wav;

class SoundOutput : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = sr::test::MakeTempDir("stickrail-sound-"); }
  void TearDown() override {
    std::error_code ec;
    // With an error code remove_all reports a failure to delete through `ec` instead of throwing
    // out of the teardown.
    std::filesystem::remove_all(dir_, ec);
  }

  // Races the level with these stored settings; the run's WAV and log are named after `name`.
  void Race(const std::string& name, const std::string& prefs = "{}") {
    const auto data = dir_ / (name + "-data");
    std::filesystem::create_directories(data);
    // The stream is a temporary, closed by the end of the statement, so the settings are on disk
    // before the game starts.
    std::ofstream(data / "prefs.json") << prefs;
    const std::string command = std::string(STICKRAIL_BINARY) +
                                " --headless --scene 1 --seconds 45 --script '" + kScript + "' --data-dir '" +
                                data.string() + "' --log '" + Log(name).string() + "' --audio-out '" +
                                Audio(name).string() + "' >/dev/null 2>&1";
    // A failing ASSERT leaves only Race; the calling test goes on to read whatever files there
    // are.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::filesystem::path Audio(const std::string& name) const { return dir_ / (name + ".wav"); }
  std::filesystem::path Log(const std::string& name) const { return dir_ / (name + ".jsonl"); }

  // Game times of the log lines with these texts.
  std::vector<double> Times(const std::string& name, const std::string& prefix) const {
    std::vector<double> times;
    std::ifstream in(Log(name));
    for (std::string line; std::getline(in, line);) {
      auto record = nlohmann::json::parse(line);
      // rfind from position 0 matches at the very start only, so a text that merely contains the
      // prefix is not counted.
      if (record.value("text", "").rfind(prefix, 0) == 0) times.push_back(record.value("t", 0.0));
    }
    return times;
  }

  std::filesystem::path dir_;
};

TEST_F(SoundOutput, EveryMomentOfTheRaceIsHeardWithinFiftyMilliseconds) {
  // Music is off because its steady level would hide whether an effect starts at a given moment.
  Race("effects", R"({"musicOn": 0})");
  const Wav wav = ReadWav(Audio("effects"));
  ASSERT_EQ(wav.rate, 48000);
  ASSERT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.bits, 16);
  EXPECT_NEAR(wav.Seconds(), 45.0, 1.0 / 60);

  struct Moment {
    const char* line;
    size_t expected;  // how many times the script makes it happen, at least
  };
  // The start, four swipes (three switches and one against the edge), the walls, the finish.
  for (const Moment& moment : {Moment{"OnStartGame trigerred", 1}, Moment{"Swipe in Direction:", 4},
                               Moment{"Destroy Animation", 1}, Moment{"OnWinLevel trigerred", 1}}) {
    const std::vector<double> times = Times("effects", moment.line);
    ASSERT_GE(times.size(), moment.expected) << moment.line;
    for (double t : times) {
      // Two windows of 50 ms. For t = 10 they are 10.00 to 10.05 and 9.94 to 9.99; the 10 ms left
      // out keep the onset itself from leaking into the earlier one.
      const double after = wav.RmsDb(t, t + 0.05), before = wav.RmsDb(t - 0.06, t - 0.01);
      EXPECT_GT(after, -40.0) << moment.line << " at " << t;
      // Its own sound, not one still ringing from before.
      EXPECT_GT(after, before + 10.0) << moment.line << " at " << t;
    }
  }
  // A clipped mix would sit at the 16-bit limit, so the loudest sample has to stay below it.
  EXPECT_LT(wav.Peak(), 32767) << "the mix clips";
}

TEST_F(SoundOutput, MusicPlaysAllAlongAndNothingWithSoundAndMusicOff) {
  Race("music", R"({"soundOn": 0})");
  const Wav music = ReadWav(Audio("music"));
  // Quarter-second windows, so that a short dropout is not averaged away; a shorter rest at the
  // end is left out.
  for (double t = 0.0; t + 0.25 <= music.Seconds(); t += 0.25)
    EXPECT_GT(music.RmsDb(t, t + 0.25), -45.0) << "at " << t;

  Race("silent", R"({"soundOn": 0, "musicOn": 0, "vibrationOn": 0})");
  const Wav silent = ReadWav(Audio("silent"));
  EXPECT_NEAR(silent.Seconds(), 45.0, 1.0 / 60);
  // The division is in integers and gives 32, so the loudest sample allowed is 31.
  EXPECT_LT(silent.Peak(), 32768 / 1000) << "above -60 dBFS";
  EXPECT_TRUE(Times("silent", "Vibrate").empty());
}

TEST_F(SoundOutput, TheSameScriptAndSeedGiveTheSameFileAndPulses) {
  // No settings are stored for either run, so sound, music and vibration are at their defaults.
  Race("first");
  Race("second");
  std::ifstream a(Audio("first"), std::ios::binary), b(Audio("second"), std::ios::binary);
  const std::string first((std::istreambuf_iterator<char>(a)), {}),
      second((std::istreambuf_iterator<char>(b)), {});
  // Two missing files would compare as equal; this makes sure there is sound beyond the header.
  ASSERT_GT(first.size(), 44u);
  EXPECT_TRUE(first == second) << "the two runs' sound differs";
  EXPECT_LT(ReadWav(Audio("first")).Peak(), 32767) << "the mix clips";

  // The wall and the finish shake the phone, at the moments they happen.
  const std::vector<double> wall = Times("first", "Destroy Animation"),
                            win = Times("first", "OnWinLevel trigerred");
  // Exactly one of each, as the pulses below are matched against the first entry alone.
  ASSERT_EQ(wall.size(), 1u);
  ASSERT_EQ(win.size(), 1u);
  std::vector<std::string> pulses;
  std::ifstream in(Log("first"));
  for (std::string line; std::getline(in, line);) {
    auto record = nlohmann::json::parse(line);
    const std::string text = record.value("text", "");
    if (text.rfind("Vibrate", 0) != 0) continue;
    EXPECT_EQ(record.value("level", ""), "debug");
    const double t = record.value("t", 0.0);
    // Far tighter than a frame of 1/60 s: the pulse must carry the same game time as its event.
    // Pulses at other moments are passed over.
    if (std::abs(t - wall[0]) < 1e-6) pulses.push_back("wall " + text);
    if (std::abs(t - win[0]) < 1e-6) pulses.push_back("finish " + text);
  }
  // Compared in log order, so the wall has to come before the finish, with one pulse each.
  EXPECT_EQ(pulses, (std::vector<std::string>{"wall Vibrate 40 ms", "finish Vibrate 60 ms"}));
}

}  // namespace
