#include "game/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/audio/synth_buffer.h"
#include "platform/audio/mixer.h"

namespace {

// What a sound is, to the sample that reaches the speaker: its length and a hash of its 16-bit samples.
struct Fingerprint {
  std::size_t frames = 0;
  int channels = 0;
  std::uint64_t hash = 0;
  bool operator==(const Fingerprint&) const = default;
};

Fingerprint Of(const sr::AudioClip& clip) {
  Fingerprint f{clip.Frames(), clip.channels, 1469598103934665603ull};  // FNV-1a
  for (float s : clip.samples) {
    const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(s * 32767.0f)));
    f.hash = (f.hash ^ sample) * 1099511628211ull;
  }
  return f;
}

// Every sound of the game as it was listened to, and looked at as a spectrogram, when it was made. A sound
// changed on purpose gets its new line from this test's failure; any other change is a fault.
TEST(SoundBank, EverySoundIsTheOneThatWasListenedTo) {
  const struct {
    Sound sound;
    const char* name;
    Fingerprint expected;
  } sounds[] = {
      {Sound::ButtonTap, "ButtonTap", {2880, 1, 0x3dc04a1ffb32e4c8ull}},
      {Sound::RaceStart, "RaceStart", {36000, 1, 0x158fe4015e3423e5ull}},
      {Sound::RailWhoosh, "RailWhoosh", {9600, 1, 0x8fd10a73bf8ed096ull}},
      {Sound::RailClack, "RailClack", {4800, 1, 0xdb1cd16e01259508ull}},
      {Sound::SwitchRefused, "SwitchRefused", {12000, 1, 0x1eed9ec652dbea47ull}},
      {Sound::Nitro, "Nitro", {43200, 1, 0x41ef83f9b594945eull}},
      {Sound::Booster, "Booster", {19200, 1, 0xeee93d8212367889ull}},
      {Sound::WallBurst, "WallBurst", {33600, 1, 0x8199b33c37a50aaeull}},
      {Sound::Ram, "Ram", {12000, 1, 0x5682e41e1087108cull}},
      {Sound::RivalFall, "RivalFall", {36000, 1, 0xb10184c33d330dccull}},
      {Sound::PlayerFall, "PlayerFall", {57600, 1, 0x9d900d6906a0a5c5ull}},
      {Sound::Finish, "Finish", {57600, 1, 0x2d347a2837d661c3ull}},
      {Sound::Win, "Win", {76800, 1, 0x228b728a916c893dull}},
      {Sound::Lose, "Lose", {76800, 1, 0x419109a8ed981df2ull}},
      {Sound::Point, "Point", {16800, 1, 0x13afeb07c10d8549ull}},
      // Eight bars of four beats, stereo: at 112 beats a minute 17.14 s, at 148 12.97 s.
      {Sound::TitleMusic, "TitleMusic", {822858, 2, 0xe64e8ef485d92c07ull}},
      {Sound::RaceMusic, "RaceMusic", {622703, 2, 0xe3b34ef566f7d4d1ull}},
  };
  static_assert(std::size(sounds) == static_cast<std::size_t>(Sound::Count));
  sr::Mixer mixer;
  SoundBank bank;
  bank.Build(mixer);
  while (bank.BuildSomeMore()) {
  }
  for (const auto& s : sounds) {
    const sr::AudioClip* clip = mixer.Clip(bank.Clip(s.sound));
    ASSERT_NE(clip, nullptr) << s.name;
    const Fingerprint made = Of(*clip);
    char line[160];
    std::snprintf(line, sizeof line, "{Sound::%s, \"%s\", {%zu, %d, 0x%016llxull}},", s.name, s.name,
                  made.frames, made.channels, static_cast<unsigned long long>(made.hash));
    EXPECT_TRUE(made == s.expected) << "now: " << line;
  }
}

// The loops are written a bar a frame after the effects, the title's first: the first frame waits for
// nothing, and the title screen's music is the first one ready.
TEST(SoundBank, TheEffectsAreReadyAtOnceAndTheTitleLoopBeforeTheRaceLoop) {
  sr::Mixer mixer;
  SoundBank bank;
  EXPECT_FALSE(bank.BuildSomeMore()) << "a bank not built for a mixer has nothing to write, so a loop ends";
  EXPECT_FALSE(bank.Ready(Sound::ButtonTap));
  bank.Build(mixer);
  for (int s = 0; s < static_cast<int>(Sound::TitleMusic); ++s)
    EXPECT_TRUE(bank.Ready(static_cast<Sound>(s))) << s;
  if (bank.Ready(Sound::TitleMusic)) GTEST_SKIP() << "another test of this process made the loops already";
  int frames = 0;
  for (; !bank.Ready(Sound::TitleMusic); ++frames) {
    ASSERT_TRUE(bank.BuildSomeMore());
    ASSERT_LT(frames, 100);
  }
  EXPECT_EQ(frames, 8) << "a bar a frame";
  EXPECT_FALSE(bank.Ready(Sound::RaceMusic));
  for (; bank.BuildSomeMore(); ++frames) ASSERT_LT(frames, 100);
  EXPECT_EQ(frames + 1, 16);
  EXPECT_TRUE(bank.Ready(Sound::RaceMusic));
  EXPECT_FALSE(bank.BuildSomeMore()) << "nothing is missing any more";
}

TEST(SynthBuffer, NotesAreTunedToA440AndAClipPeaksWhereItIsAskedTo) {
  const struct {
    int note;
    float hz;
  } tuning[] = {{69, 440.0f}, {81, 880.0f}, {57, 220.0f}, {60, 261.626f}, {72, 523.251f}};
  for (const auto& t : tuning) EXPECT_NEAR(SynthBuffer::MidiFrequency(t.note), t.hz, 0.01f) << t.note;

  // A square wave at 1000 Hz: 24 samples up, 24 down, then the release falls to nothing.
  SynthBuffer square(0.1, 1);
  square.Add({.length = 0.01,
              .frequency = 1000,
              .wave = Waveform::Square,
              .gain = 0.5f,
              .attack = 0.0f,
              .release = 0.01f});
  const sr::AudioClip clip = square.Take(0.8f);
  ASSERT_EQ(clip.Frames(), 4800u);
  float loudest = 0.0f;
  for (float s : clip.samples) loudest = std::max(loudest, std::abs(s));
  EXPECT_FLOAT_EQ(loudest, 0.8f);
  EXPECT_GT(clip.samples[10], 0.7f);
  EXPECT_LT(clip.samples[34], -0.7f);
  EXPECT_GT(clip.samples[58], 0.7f);
  EXPECT_EQ(clip.samples[48 * 20 + 1], 0.0f) << "over after its length and release";

  // Stereo, panned hard left: nothing on the right. A loop carries what rings past its end to its start.
  SynthBuffer loop(0.01, 2, true);
  loop.Add({.start = 0.008,
            .length = 0.004,
            .frequency = 1000,
            .wave = Waveform::Square,
            .pan = -1.0f,
            .attack = 0.0f,
            .release = 0.0f});
  const sr::AudioClip wrapped = loop.Take(1.0f);
  ASSERT_EQ(wrapped.Frames(), 480u);
  EXPECT_GT(std::abs(wrapped.samples[2 * 10]), 0.5f) << "rung round to the start";
  for (std::size_t i = 0; i < wrapped.Frames(); ++i)
    ASSERT_NEAR(wrapped.samples[2 * i + 1], 0.0f, 1e-6f) << i;
}

}  // namespace
