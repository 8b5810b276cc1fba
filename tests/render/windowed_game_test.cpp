#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/hosts/windowed_host.h"
#include "app/session/command_line.h"
#include "render/pixel_image.h"
#include "support/game_process.h"
#include "support/text_file.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace sr {
namespace {

namespace fs = std::filesystem;

// Returns an empty image when the file is missing or unreadable, dropping any size the decoder had
// already written.
PixelImage LoadPng(const fs::path& path) {
  PixelImage image;
  int channels = 0;
  // The final 4 asks for RGBA whatever the file holds; the file's own channel count is received
  // but not used.
  unsigned char* pixels = stbi_load(path.string().c_str(), &image.width, &image.height, &channels, 4);
  if (!pixels) return {};
  // The cast makes the product size_t from the first multiplication, so a large picture cannot
  // overflow int. The pixels are copied because the decoder's buffer is freed next.
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(pixels);
  return image;
}

// The share of pixels in a region (fractions of the picture, y down from the top) that pass a test.
double Share(const PixelImage& image, float x0, float y0, float x1, float y1,
             const std::function<bool(glm::ivec3)>& test) {
  int hits = 0, total = 0;
  // Bounds are cut down to whole pixels and the far edge is left out: 0 to 0.08 of a 960 pixel
  // height is rows 0 to 75.
  for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); ++y)
    for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); ++x, ++total)
      hits += test(glm::ivec3(glm::u8vec3(image.At(x, y)))) ? 1 : 0;
  // An empty region or picture gives 0 instead of dividing by zero, so a check for more than some
  // share fails.
  return total ? static_cast<double>(hits) / total : 0.0;
}

// Blue has to lead red by more than 20, which keeps white clouds or captions from counting as sky:
// at 255 in both, the second condition fails.
bool SkyBlue(glm::ivec3 c) { return c.b > 150 && c.b > c.r + 20; }
// Rail steel: light and nearly grey.
bool Steel(glm::ivec3 c) { return c.r > 110 && std::abs(c.r - c.g) < 25 && std::abs(c.g - c.b) < 35; }
bool NearWhite(glm::ivec3 c) { return c.r > 225 && c.g > 225 && c.b > 225; }
// The gold of the place number.
bool Gold(glm::ivec3 c) { return c.r > 200 && c.g > 150 && c.b < 90; }

// Plays a game in a real window (run the suite under xvfb-run) and looks at the screenshot it wrote.
class WindowedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here also skips the test body, but TearDown still runs, with dir_ empty.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; run under xvfb-run";
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("stickrail_window_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    options_.dataDir = (dir_ / "data").string();
    options_.screenshotFile = (dir_ / "shot.png").string();
    // The size a player left the window at, so the pictures below have a known size on any display.
    fs::create_directories(options_.dataDir);
    // The stream is a temporary, so the file is closed at the end of this statement, before any
    // host reads it.
    std::ofstream(fs::path(options_.dataDir) / "prefs.json")
        << "{\"windowWidth\": 540, \"windowHeight\": 960}\n";
  }
  void TearDown() override {
    // The error_code form does not throw when something cannot be removed, so failed cleanup does
    // not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs the host; returns its exit status, or -1 when no window could be opened.
  int Play() {
    WindowedHost host(options_);
    host.SetPauseOnFocusLoss(false);  // other tests' windows come and go on the same display
    if (const sr::Status opened = host.Open(); !opened) {
      ADD_FAILURE() << opened.Message();
      return -1;
    }
    // The tests below expect 0 for a normal run and 2 when the screenshot could not be written.
    return host.Run();
  }

  fs::path dir_;
  CommandLine options_;
};

TEST_F(WindowedGame, DrawsTheFixtureTrackAndItsUi) {
  options_.assetDir = STICKRAIL_SOURCE_DIR "/tests/render/fixture_level";
  options_.seconds = 1.5;
  // Earlier than the end of the run, so the picture is taken while the game is still playing.
  options_.screenshotTime = 1.0;
  ASSERT_EQ(Play(), 0);
  const PixelImage shot = LoadPng(options_.screenshotFile);
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  EXPECT_GT(Share(shot, 0.0f, 0.0f, 1.0f, 0.08f, SkyBlue), 0.5) << "sky at the top";
  EXPECT_GT(Share(shot, 0.3f, 0.6f, 0.7f, 0.95f, Steel), 0.01) << "rails in the lower middle";
  EXPECT_GT(Share(shot, 0.2f, 0.08f, 0.8f, 0.2f, NearWhite), 0.005) << "the level caption at the top";
}

TEST_F(WindowedGame, OpensAtTheLargestPortraitThatFitsUntilThePlayerResizes) {
  // Removes the size that SetUp stored; with it the window would open at 540 x 960 and the default
  // would go untested.
  fs::remove(fs::path(options_.dataDir) / "prefs.json");
  options_.assetDir = STICKRAIL_SOURCE_DIR "/tests/render/fixture_level";
  options_.seconds = 0.3;
  options_.screenshotTime = 0.1;
  options_.renderScale = 0.5;  // the lowest scale: the HUD is drawn at full size all the same
  ASSERT_EQ(Play(), 0);
  const PixelImage shot = LoadPng(options_.screenshotFile);
  // Cross-multiplying checks the 9:16 shape exactly in integers: 540 * 16 and 960 * 9 are both
  // 8640.
  EXPECT_EQ(shot.width * 16, shot.height * 9);
  EXPECT_GT(shot.height, 960) << "the suite's virtual display is 1024 high";
  EXPECT_GT(Share(shot, 0.0f, 0.0f, 1.0f, 0.08f, SkyBlue), 0.5) << "the world scaled up to the whole window";
}

TEST_F(WindowedGame, RemembersTheSizeThePlayerResizedTo) {
  options_.assetDir = STICKRAIL_SOURCE_DIR "/tests/render/fixture_level";
  options_.seconds = 0.2;
  // Play() is not used here because the event has to be queued between Open() and Run().
  WindowedHost host(options_);
  host.SetPauseOnFocusLoss(false);
  const sr::Status opened = host.Open();
  ASSERT_TRUE(opened) << opened.Message();
  // What the window system sends when the player drags the window's edge.
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_RESIZED;
  resized.window.data1 = 450;
  resized.window.data2 = 800;
  // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative value on
  // error.
  ASSERT_EQ(SDL_PushEvent(&resized), 1);
  ASSERT_EQ(host.Run(), 0);
  // The host still exists at this point, so the new size must be saved by the time Run() returns,
  // not in the destructor.
  const std::string prefs = sr::test::ReadText(fs::path(options_.dataDir) / "prefs.json");
  EXPECT_NE(prefs.find("\"windowWidth\": 450"), std::string::npos) << prefs;
  EXPECT_NE(prefs.find("\"windowHeight\": 800"), std::string::npos) << prefs;
}

// --stats: what each shown frame took, at the scale it was drawn at, by the renderer that drew it.
TEST_F(WindowedGame, CountsTheFramesItShows) {
  options_.assetDir = STICKRAIL_SOURCE_DIR "/tests/render/fixture_level";
  options_.seconds = 0.3;
  options_.renderScale = 0.6;
  WindowedHost host(options_);
  host.SetPauseOnFocusLoss(false);
  const sr::Status opened = host.Open();
  ASSERT_TRUE(opened) << opened.Message();
  ASSERT_EQ(host.Run(), 0);
  const FrameStats& stats = host.Stats();
  EXPECT_GT(stats.Count(), 0u);
  EXPECT_GT(stats.IntervalMedianMs(), 0.0);
  EXPECT_GT(stats.WorkMedianMs(), 0.0);
  EXPECT_GT(stats.MedianDrawCalls(), 0);
  EXPECT_FLOAT_EQ(stats.LastRenderScale(), 0.6f);
  EXPECT_FALSE(stats.Renderer().empty());
}

TEST_F(WindowedGame, ReportsAScreenshotItCouldNotWrite) {
  options_.assetDir = STICKRAIL_SOURCE_DIR "/tests/render/fixture_level";
  options_.seconds = 0.3;
  options_.screenshotTime = 0.1;
  // Neither folder on this path is created, so the write fails while the rest of the run is
  // normal.
  options_.screenshotFile = (dir_ / "missing" / "folder" / "shot.png").string();
  EXPECT_EQ(Play(), 2);
}

// However a windowed recording ends (its time up, the window closed by the window system or by the player),
// it ends with its closing line, and the replay, headless and without --seconds, stops where the run did.
TEST_F(WindowedGame, ARecordingEndsWithItsClosingLineHoweverTheRunEnds) {
  const struct {
    const char* name;
    Uint32 closing;  // the event that ends the run, 0 for --seconds
    Uint8 windowEvent;
  } cases[] = {{"seconds", 0, 0}, {"quit", SDL_QUIT, 0}, {"close", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options_.scene = 1;
    options_.record = (dir_ / (std::string(c.name) + ".txt")).string();
    options_.seconds = c.closing ? 20.0 : 0.5;
    WindowedHost host(options_);
    host.SetPauseOnFocusLoss(false);
    const sr::Status opened = host.Open();
    ASSERT_TRUE(opened) << opened.Message();
    std::thread closer;
    if (c.closing) {
      const Uint32 window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
      closer = std::thread([&c, window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        SDL_Event event{};
        event.type = c.closing;
        event.window.windowID = window;
        event.window.event = c.windowEvent;
        SDL_PushEvent(&event);
      });
    }
    testing::internal::CaptureStdout();
    const int status = host.Run();
    const std::string out = testing::internal::GetCapturedStdout();
    if (closer.joinable()) closer.join();
    ASSERT_EQ(status, 0);
    const std::string recording = sr::test::ReadText(options_.record);
    const std::string lastLine = recording.substr(recording.rfind('\n', recording.size() - 2) + 1);
    EXPECT_TRUE(lastLine.size() > 6 && lastLine.compare(lastLine.size() - 6, 6, " quit\n") == 0) << lastLine;
    const sr::test::GameOutcome replay = sr::test::RunGame(
        {"--headless", "--scene", "1", "--script", options_.record, "--data-dir", (dir_ / c.name).string()});
    EXPECT_EQ(replay.status, 0) << replay.err;
    const auto endLine = [](const std::string& text) { return text.substr(text.rfind("stickrail: scene")); };
    ASSERT_NE(out.find("stickrail: scene"), std::string::npos) << out;
    ASSERT_NE(replay.out.find("stickrail: scene"), std::string::npos) << replay.out;
    EXPECT_EQ(endLine(replay.out), endLine(out));
    if (c.closing) {
      EXPECT_EQ(out.find("after 20.00 s"), std::string::npos) << "the window did not close";
    }
  }
}

TEST_F(WindowedGame, PlaysTheRealGameToTheHud) {
  const fs::path assets = STICKRAIL_SOURCE_DIR "/assets";
  if (!fs::exists(assets / "build.json")) GTEST_SKIP() << "the project has no levels yet";
  // Onto the right rail, away from the break in the middle one that level 1 opens with.
  std::ofstream(dir_ / "script.txt") << "1.0 press StartButton\n2.0 swipe right\n";
  options_.script = (dir_ / "script.txt").string();
  options_.seconds = 4.0;
  options_.screenshotTime = 3.5;
  ASSERT_EQ(Play(), 0);
  const PixelImage shot = LoadPng(options_.screenshotFile);
  ASSERT_EQ(shot.width, 540);
  ASSERT_EQ(shot.height, 960);
  EXPECT_GT(Share(shot, 0.0f, 0.0f, 1.0f, 0.08f, SkyBlue), 0.5) << "sky at the top";
  EXPECT_GT(Share(shot, 0.3f, 0.6f, 0.7f, 0.95f, Steel), 0.01) << "rails in the lower middle";
  EXPECT_GT(Share(shot, 0.0f, 0.0f, 0.5f, 0.25f, Gold), 0.01) << "the place number at the top left";
  EXPECT_GT(Share(shot, 0.0f, 0.0f, 1.0f, 0.25f, NearWhite), 0.0005) << "HUD text at the top";
}

TEST_F(WindowedGame, ThePauseButtonOpensThePanelOverTheStoppedRace) {
  const fs::path assets = STICKRAIL_SOURCE_DIR "/assets";
  if (!fs::exists(assets / "build.json")) GTEST_SKIP() << "the project has no levels yet";
  // Pausing comes one second after the start, and the picture one second after that.
  std::ofstream(dir_ / "script.txt") << "1.0 press StartButton\n2.0 press PauseButton\n";
  options_.script = (dir_ / "script.txt").string();
  options_.seconds = 3.5;
  options_.screenshotTime = 3.0;
  ASSERT_EQ(Play(), 0);
  const PixelImage shot = LoadPng(options_.screenshotFile);
  ASSERT_EQ(shot.width, 540);
  const auto green = [](glm::ivec3 c) { return c.g > 170 && c.r < 120 && c.b < 150; };
  // The ranges of orange and gold overlap: (230, 160, 60) passes both. What separates the title
  // from the buttons is the region searched.
  const auto orange = [](glm::ivec3 c) { return c.r > 200 && c.g > 90 && c.g < 170 && c.b < 90; };
  EXPECT_GT(Share(shot, 0.25f, 0.22f, 0.75f, 0.32f, Gold), 0.05) << "PAUSED";
  // In a picture 960 high this band is rows 384 to 459. The button must cover more than half of
  // it, which leaves room for its label and for the space around it.
  EXPECT_GT(Share(shot, 0.2f, 0.4f, 0.8f, 0.48f, green), 0.5) << "the resume button";
  EXPECT_GT(Share(shot, 0.2f, 0.52f, 0.8f, 0.6f, orange), 0.5) << "the restart button";
}

}  // namespace
}  // namespace sr
