#include "app/devices/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace sr {
namespace {

// SDL's disk driver plays into a file at the card's pace, silence while nothing is queued: what the
// speaker would hear.
class SdlAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", played_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::filesystem::remove_all(dir_);
  }

  // How many samples of this value the card has played.
  int PlayedSamplesOf(std::int16_t value) const {
    std::ifstream in(played_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    int n = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      std::int16_t s;
      std::memcpy(&s, bytes.data() + i, 2);
      n += s == value;
    }
    return n;
  }
  // Waits until the card has played `count` samples of `value`; false at the deadline.
  bool WaitUntilPlayed(std::int16_t value, int count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (PlayedSamplesOf(value) < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  std::filesystem::path dir_ = test::MakeTempDir("stickrail-sdl-audio-");
  std::string played_ = (dir_ / "played.raw").string();
};

TEST_F(SdlAudioDeviceTest, PlaysAsSoonAsItIsOpenedAndHoldsTheSoundWhilePaused) {
  std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open();
  ASSERT_NE(device, nullptr) << SDL_GetError();
  const std::vector<std::int16_t> first(2 * 800, -2000), second(2 * 800, 1000);
  device->Write(first.data(), 800);
  EXPECT_TRUE(WaitUntilPlayed(-2000, 1600)) << PlayedSamplesOf(-2000);

  device->SetPaused(true);
  device->Write(second.data(), 800);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // three of the card's buffers
  EXPECT_EQ(PlayedSamplesOf(1000), 0) << "played while paused";
  device->SetPaused(false);
  EXPECT_TRUE(WaitUntilPlayed(1000, 1600)) << PlayedSamplesOf(1000);
}

// A game that runs ahead of the card (a stall, a slow device) loses the late sound rather than have it
// heard ever later: at most 0.2 s (9600 frames, 38400 bytes) may wait. Written to a card that has run dry,
// two of its 1024-frame buffers of silence go first; paused, nothing drains, so the bytes add up exactly.
TEST_F(SdlAudioDeviceTest, SoundBeyondAFifthOfASecondWaitingIsDropped) {
  std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open();
  ASSERT_NE(device, nullptr) << SDL_GetError();
  device->SetPaused(true);
  const std::vector<std::int16_t> a(2 * 7552, 300), b(2 * 100, 400), c(2 * 100, 500);
  device->Write(a.data(), 7552);  // 2048 frames of silence and these: 38400 bytes waiting
  device->Write(b.data(), 100);   // at the limit: kept
  device->Write(c.data(), 100);   // past it: dropped
  device->SetPaused(false);
  EXPECT_TRUE(WaitUntilPlayed(400, 200)) << PlayedSamplesOf(400);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(PlayedSamplesOf(300), 2 * 7552);
  EXPECT_EQ(PlayedSamplesOf(500), 0);
}

}  // namespace
}  // namespace sr
