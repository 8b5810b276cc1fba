// The same autoplay race at 30, 60 and 144 frames a second: physics runs at a fixed step and movement
// follows the frame time, so the race must end the same way and in nearly the same time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RaceEnd {
  std::string result;  // the first end of the race in the log: "OnWinLevel" or "OnLoseLevel"
  double raceSeconds = -1;
};

RaceEnd RaceAt(int fps) {
  fs::path dir =
      fs::temp_directory_path() / ("stickrail-fps-" + std::to_string(fps) + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string command = std::string(STICKRAIL_BINARY) +
                        " --headless --scene 1 --autoplay --seconds 100 --fps " + std::to_string(fps) +
                        " --data-dir " + (dir / "data").string() + " --log " + (dir / "log.jsonl").string() +
                        " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  RaceEnd end;
  double started = -1;
  std::ifstream log(dir / "log.jsonl");
  for (std::string line; std::getline(log, line);) {
    auto record = nlohmann::json::parse(line);
    std::string text = record["text"];
    if (text == "OnStartGame trigerred" && started < 0) started = record["t"];
    if ((text == "OnWinLevel trigerred" || text == "OnLoseLevel trigerred") && started >= 0) {
      end.result = text;
      end.raceSeconds = record["t"].get<double>() - started;
      break;
    }
  }
  fs::remove_all(dir);
  return end;
}

TEST(FrameRate, TheSameRaceEndsAlikeAtThirtySixtyAndOneHundredFortyFourFps) {
  const RaceEnd at60 = RaceAt(60);
  ASSERT_EQ(at60.result, "OnWinLevel trigerred");
  for (int fps : {30, 144}) {
    const RaceEnd other = RaceAt(fps);
    EXPECT_EQ(other.result, at60.result) << fps << " fps";
    EXPECT_NEAR(other.raceSeconds, at60.raceSeconds, 0.02 * at60.raceSeconds) << fps << " fps";
  }
}

}  // namespace
