#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/audio/wav_file_output.h"
#include "support/temp_dir.h"

namespace {

sr::AudioClip Constant(float value, size_t frames, int channels = 1) {
  sr::AudioClip clip;
  clip.channels = channels;
  clip.samples.assign(frames * static_cast<size_t>(channels), value);
  return clip;
}

// The result is interleaved, left first: frame n has its left sample at index 2n and its right one
// at 2n + 1.
std::vector<std::int16_t> Render(sr::Mixer& mixer, size_t frames) {
  std::vector<std::int16_t> out(frames * 2);
  mixer.Render(out.data(), frames);
  return out;
}

// Counts what the mixer hands over.
struct RecordingOutputForTime : sr::AudioOutput {
  std::size_t frames = 0;
  void Write(const std::int16_t*, std::size_t frameCount) override { frames += frameCount; }
};

sr::VoiceParams Params(float gain = 0.5f, sr::AudioBus bus = sr::AudioBus::Effects) {
  sr::VoiceParams p;
  p.gain = gain;
  p.bus = bus;
  return p;
}

TEST(Mixer, PanPitchAndDelayPlaceTheSoundInTheStereoFieldAndInTime) {
  sr::Mixer mixer;
  const int clip = mixer.AddClip(Constant(0.5f, 100));

  sr::VoiceParams left = Params();
  left.pan = -1.0f;
  mixer.Play(clip, left);
  auto out = Render(mixer, 10);
  EXPECT_GT(out[0], 5000);
  EXPECT_EQ(out[1], 0) << "fully left leaves the right channel silent";

  mixer.StopAll();
  mixer.Play(clip, Params());
  out = Render(mixer, 10);
  EXPECT_EQ(out[0], out[1]) << "centred is the same on both sides";

  // An octave up plays the clip in half the time.
  mixer.StopAll();
  sr::VoiceParams fast = Params();
  fast.pitch = 2.0f;
  sr::VoiceHandle voice = mixer.Play(clip, fast);
  Render(mixer, 49);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  Render(mixer, 2);
  EXPECT_FALSE(mixer.IsPlaying(voice));

  // A delayed voice is silent until its moment, then sounds from that very frame.
  sr::VoiceParams later = Params();
  later.delaySeconds = 30.0 / sr::Mixer::kSampleRate;
  mixer.Play(clip, later);
  out = Render(mixer, 40);
  EXPECT_EQ(out[2 * 29], 0);
  EXPECT_NE(out[2 * 30], 0);

  // The same across the mixer's blocks of 1024 frames: 0.05 s is 2400 frames.
  mixer.StopAll();
  later.delaySeconds = 0.05;
  mixer.Play(clip, later);
  out = Render(mixer, 2450);
  EXPECT_EQ(out[2 * 2399], 0);
  EXPECT_NE(out[2 * 2400], 0);
}

// Equal-power panning (the centre is each side at the voice's gain, a side alone is 1.41 times it) at the
// master's gain of 0.92; a sample that would go over the limiter's ceiling, 0.794 of full scale, is held at
// it.
TEST(Mixer, AVoiceIsHeardAtItsGainAndPanUnderTheMastersHeadroom) {
  const struct {
    const char* name;
    float value, gain, pan;
    int channels;
    std::int16_t left, right;
  } cases[] = {
      {"centre", 0.5f, 0.5f, 0.0f, 1, 7536, 7536},  // 0.25 x 0.92 of 32767
      {"left", 0.5f, 0.5f, -1.0f, 1, 10658, 0},     // x 1.41421
      {"right", 0.5f, 0.5f, 1.0f, 1, 0, 10658},
      {"past the right", 0.5f, 0.5f, 3.0f, 1, 0, 10658},  // as far as the right goes
      {"half right", 0.5f, 0.5f, 0.5f, 1, 4079, 9847},    // cos and sin of 3/8 of a half turn, x 1.41421
      {"past the left", 0.5f, 0.5f, -3.0f, 1, 10658, 0},
      {"stereo clip, its right half as loud", 0.5f, 0.5f, 0.0f, 2, 7536, 3768},
      {"over the ceiling", 1.0f, 1.0f, 0.0f, 1, 26017, 26017},  // 0.92 held at 0.794 of 32767
  };
  for (const auto& c : cases) {
    sr::Mixer mixer;
    sr::AudioClip clip = Constant(c.value, 100, c.channels);
    if (c.channels == 2)
      for (size_t i = 1; i < clip.samples.size(); i += 2) clip.samples[i] = c.value / 2;
    mixer.Play(mixer.AddClip(std::move(clip)), [&] {
      sr::VoiceParams p = Params(c.gain);
      p.pan = c.pan;
      return p;
    }());
    const auto out = Render(mixer, 50);
    for (size_t frame : {20, 49}) {  // mixed eight frames at a time, and the rest one by one
      EXPECT_EQ(out[2 * frame], c.left) << c.name << ", frame " << frame;
      EXPECT_EQ(out[2 * frame + 1], c.right) << c.name << ", frame " << frame;
    }
  }
}

// Off its own pitch a voice is read between its samples; after the last one it slides to silence, or, in
// a loop, to the first. Here at half speed: each sample, then half way to the next, at 0.92 of full scale.
TEST(Mixer, AVoiceBetweenItsSamplesIsInterpolatedAndALoopJoinsItsEnd) {
  const struct {
    const char* name;
    bool loop;
    std::vector<int> left, right;
  } cases[] = {
      {"once",
       false,
       {0, 1507, 3015, 4522, 6029, 7536, 9044, 4522, 0},
       {9044, 7536, 6029, 4522, 3015, 1507, 0, 0, 0}},
      {"looped",
       true,
       {0, 1507, 3015, 4522, 6029, 7536, 9044, 4522, 0},
       {9044, 7536, 6029, 4522, 3015, 1507, 0, 4522, 9044}},
  };
  for (const auto& c : cases) {
    sr::Mixer mixer;
    sr::AudioClip ramp;
    ramp.channels = 2;
    ramp.samples = {0.0f, 0.3f, 0.1f, 0.2f, 0.2f, 0.1f, 0.3f, 0.0f};  // up on the left, down on the right
    sr::VoiceParams p = Params(1.0f);
    p.pitch = 0.5f;
    p.loop = c.loop;
    mixer.Play(mixer.AddClip(std::move(ramp)), p);
    const auto out = Render(mixer, 9);
    for (size_t i = 0; i < 9; ++i) {
      EXPECT_NEAR(out[2 * i], c.left[i], 1) << c.name << ", frame " << i;
      EXPECT_NEAR(out[2 * i + 1], c.right[i], 1) << c.name << ", frame " << i;
    }
    EXPECT_EQ(mixer.ActiveVoices(), c.loop ? 1 : 0) << c.name;
  }
  // Mono the same, both sides alike.
  sr::Mixer mixer;
  sr::AudioClip mono;
  mono.samples = {0.0f, 0.1f, 0.2f, 0.3f};
  sr::VoiceParams p = Params(1.0f);
  p.pitch = 0.5f;
  mixer.Play(mixer.AddClip(std::move(mono)), p);
  const auto out = Render(mixer, 8);
  const int expected[] = {0, 1507, 3015, 4522, 6029, 7536, 9044, 4522};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(out[2 * i], expected[i], 1) << i;
    EXPECT_EQ(out[2 * i], out[2 * i + 1]) << i;
  }
}

// What cannot be played gets no voice, and a handle from nowhere touches nothing.
TEST(Mixer, NothingPlaysFromAClipThatCannotAndAStrayHandleIsHarmless) {
  sr::Mixer mixer;
  EXPECT_EQ(mixer.AddClip(std::shared_ptr<const sr::AudioClip>()), -1);
  EXPECT_EQ(mixer.ClipCount(), 0);
  const int good = mixer.AddClip(Constant(0.5f, 10));
  sr::AudioClip empty;
  const int none = mixer.AddClip(empty);
  const int surround = mixer.AddClip(Constant(0.5f, 10, 3));
  sr::AudioClip noChannels = Constant(0.5f, 10);
  noChannels.channels = 0;
  EXPECT_EQ(noChannels.Frames(), 0u);
  const int shapeless = mixer.AddClip(noChannels);
  EXPECT_NE(mixer.Clip(good), nullptr);
  EXPECT_EQ(mixer.Clip(-1), nullptr);
  EXPECT_EQ(mixer.Clip(mixer.ClipCount()), nullptr);
  EXPECT_FALSE(mixer.Play(none, Params())) << "no frames";
  EXPECT_FALSE(mixer.Play(surround, Params())) << "three channels";
  EXPECT_FALSE(mixer.Play(shapeless, Params())) << "no channels";
  EXPECT_FALSE(mixer.Play(mixer.ClipCount(), Params()));
  EXPECT_FALSE(mixer.IsPlaying(sr::VoiceHandle{32, 1}));
  mixer.Stop(sr::VoiceHandle{32, 1});
  EXPECT_EQ(mixer.ActiveVoices(), 0);

  // Every voice on music: an effect finds none to take, as music is never cut.
  sr::VoiceParams music = Params(0.1f, sr::AudioBus::Music);
  music.loop = true;
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(mixer.Play(good, music));
  EXPECT_FALSE(mixer.Play(good, Params()));
  EXPECT_EQ(mixer.ActiveVoices(), 32);
}

// A delay before now is now; a fade to a level takes back a fade to stop; a sample that is not a number is
// silent.
TEST(Mixer, ANegativeDelayAFadeThatTakesBackAStopAndANotANumber) {
  sr::Mixer mixer;
  const int clip = mixer.AddClip(Constant(0.5f, 48000));
  sr::VoiceParams early = Params();
  early.delaySeconds = -1.0;
  const sr::VoiceHandle voice = mixer.Play(clip, early);
  EXPECT_EQ(Render(mixer, 1)[0], 7536);

  mixer.Stop(voice, 0.01f);
  mixer.FadeTo(voice, 0.5f, 0.01f);
  Render(mixer, 4800);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  EXPECT_EQ(Render(mixer, 1)[0], 7536);

  // Faded to nothing, a voice is silent but still there, and may be brought back.
  mixer.FadeTo(voice, 0.0f, 0.01f);
  Render(mixer, 4800);
  EXPECT_TRUE(mixer.IsPlaying(voice));
  EXPECT_EQ(Render(mixer, 1)[0], 0);

  mixer.StopAll();
  mixer.Play(mixer.AddClip(Constant(std::nanf(""), 10)), Params());
  const auto out = Render(mixer, 5);
  EXPECT_EQ(out[2 * 3], 0);
  EXPECT_EQ(out[2 * 3 + 1], 0);
}

// The music at half level for 0.15 s under an effect of gain 0.6 or more: down within 8 ms, back up over
// 0.4 s. A quieter effect leaves it alone.
TEST(Mixer, TheDuckHoldsTheMusicAtHalfForItsTimeAndReleasesIt) {
  const struct {
    float effectGain;
    std::size_t frame;
    int music;  // 0.25 x 0.92 of 32767 at full level, give or take the rounding of the ramps
  } cases[] = {
      {0.6f, 191, 5652},    // half way down after 4 ms
      {0.6f, 500, 3768},    // fully down
      {0.6f, 1024, 3768},   // the first frame of the mixer's second block
      {0.6f, 7150, 3768},   // still held just before 0.15 s
      {0.6f, 16800, 5652},  // half way back up, 0.2 s after the hold
      {0.6f, 26600, 7536},  // back up 0.4 s after the hold
      {0.59f, 500, 7536},   // too quiet to duck
      {1.0f, 500, 3768},
  };
  for (const auto& c : cases) {
    sr::Mixer mixer;
    sr::VoiceParams loop = Params(1.0f, sr::AudioBus::Music);
    loop.loop = true;
    mixer.Play(mixer.AddClip(Constant(0.25f, 10, 2)), loop);
    mixer.Play(mixer.AddClip(Constant(0.0f, 48000)), Params(c.effectGain));
    const auto out = Render(mixer, c.frame + 1);
    EXPECT_NEAR(out[2 * c.frame], c.music, 2) << "gain " << c.effectGain << ", frame " << c.frame;
    EXPECT_NEAR(out[2 * c.frame + 1], c.music, 2) << "gain " << c.effectGain << ", frame " << c.frame;
  }
  // A loud effect due in 0.1 s holds the duck until 0.15 s after it has begun.
  sr::Mixer mixer;
  sr::VoiceParams loop = Params(1.0f, sr::AudioBus::Music);
  loop.loop = true;
  mixer.Play(mixer.AddClip(Constant(0.25f, 10, 2)), loop);
  sr::VoiceParams later = Params(1.0f);
  later.delaySeconds = 0.1;
  mixer.Play(mixer.AddClip(Constant(0.0f, 48000)), later);
  EXPECT_NEAR(Render(mixer, 11500).back(), 3768, 2);
}

// Bus levels glide over 10 ms; a voice fades in and out over the time it is given, and a fade to stop ends
// the voice when it falls silent.
TEST(Mixer, BusesGlideAndVoicesFadeOverTheirTime) {
  sr::Mixer mixer;
  const int clip = mixer.AddClip(Constant(0.5f, 48000));
  sr::VoiceParams in = Params(0.5f, sr::AudioBus::Music);
  in.fadeInSeconds = 0.1f;
  const sr::VoiceHandle voice = mixer.Play(clip, in);
  auto out = Render(mixer, 4800);
  EXPECT_LE(out[0], 2) << "a fade in starts from silence";
  EXPECT_NEAR(out[2 * 2400], 3768, 2) << "half way in";
  EXPECT_EQ(out[2 * 4799], 7536);

  mixer.SetBusGain(sr::AudioBus::Music, 0.0f);
  out = Render(mixer, 481);
  EXPECT_NEAR(out[2 * 240], 3768, 16) << "half way down the 10 ms glide, give or take a frame's 1/480 of it";
  EXPECT_EQ(out[2 * 240 + 1], out[2 * 240]) << "both sides alike";
  EXPECT_EQ(out[2 * 480], 0);
  EXPECT_EQ(out[2 * 480 + 1], 0);
  EXPECT_EQ(mixer.BusGain(sr::AudioBus::Music), 0.0f);
  mixer.SetBusGainNow(sr::AudioBus::Music, 1.0f);
  EXPECT_EQ(Render(mixer, 1)[0], 7536) << "at once";

  mixer.Stop(voice, 0.05f);
  out = Render(mixer, 2350);
  EXPECT_NEAR(out[2 * 1200], 3768, 5) << "half way out";
  EXPECT_TRUE(mixer.IsPlaying(voice));
  Render(mixer, 100);
  EXPECT_FALSE(mixer.IsPlaying(voice)) << "silent, so over";

  // A voice that has not started yet stops at once, however long its fade: a second off, or one frame.
  for (const double delay : {1.0, 1.0 / 48000}) {
    sr::VoiceParams later = Params();
    later.delaySeconds = delay;
    const sr::VoiceHandle waiting = mixer.Play(clip, later);
    mixer.Stop(waiting, 0.5f);
    EXPECT_FALSE(mixer.IsPlaying(waiting)) << delay;
    EXPECT_EQ(mixer.ActiveVoices(), 0) << delay;
  }
}

// A loop at its own pitch runs on from its last sample to its first, wherever a render ends.
TEST(Mixer, ALoopJoinsItsEndToItsStartAcrossRenders) {
  sr::Mixer mixer;
  sr::AudioClip ramp;
  for (int i = 0; i < 10; ++i) ramp.samples.push_back(0.05f * static_cast<float>(i));
  sr::VoiceParams loop = Params(1.0f);
  loop.loop = true;
  mixer.Play(mixer.AddClip(std::move(ramp)), loop);
  std::vector<std::int16_t> heard = Render(mixer, 3), more = Render(mixer, 20);
  heard.insert(heard.end(), more.begin(), more.end());
  for (size_t i = 0; i < 23; ++i) {
    const int expected = static_cast<int>(std::lround(0.05 * static_cast<double>(i % 10) * 0.92 * 32767));
    EXPECT_NEAR(heard[2 * i], expected, 1) << "frame " << i;
  }

  // Stereo, rising on the left and falling on the right.
  sr::Mixer stereo;
  sr::AudioClip both;
  both.channels = 2;
  for (int i = 0; i < 10; ++i) {
    both.samples.push_back(0.05f * static_cast<float>(i));
    both.samples.push_back(0.05f * static_cast<float>(9 - i));
  }
  stereo.Play(stereo.AddClip(std::move(both)), loop);
  heard = Render(stereo, 3);
  more = Render(stereo, 20);
  heard.insert(heard.end(), more.begin(), more.end());
  for (size_t i = 0; i < 23; ++i) {
    const double left = 0.05 * static_cast<double>(i % 10), right = 0.05 * static_cast<double>(9 - i % 10);
    EXPECT_NEAR(heard[2 * i], std::lround(left * 0.92 * 32767), 1) << "frame " << i;
    EXPECT_NEAR(heard[2 * i + 1], std::lround(right * 0.92 * 32767), 1) << "frame " << i;
  }
}

// Time in the mix is absolute: the frames due at game time t are t x 48000, rounded; going back owes nothing.
TEST(Mixer, AdvancingToATimeRendersTheFramesDueByThen) {
  sr::Mixer mixer;
  RecordingOutputForTime device;
  mixer.AdvanceTo(1.0, &device);
  EXPECT_EQ(mixer.FramesRendered(), 48000);
  EXPECT_EQ(device.frames, 48000u);
  mixer.AdvanceTo(0.5, &device);
  EXPECT_EQ(mixer.FramesRendered(), 48000);
  mixer.AdvanceTo(1.0 + 1.5 / 48000, &device);  // 48001.5 rounds up
  EXPECT_EQ(mixer.FramesRendered(), 48002);
  EXPECT_EQ(device.frames, 48002u);
}

TEST(Mixer, AHandleToAFinishedVoiceCannotTouchTheVoiceThatTookItsPlace) {
  sr::Mixer mixer;
  const int shortClip = mixer.AddClip(Constant(0.5f, 10)), longClip = mixer.AddClip(Constant(0.5f, 1000));
  sr::VoiceHandle old = mixer.Play(shortClip, Params());
  Render(mixer, 20);
  sr::VoiceHandle fresh = mixer.Play(longClip, Params());
  ASSERT_EQ(fresh.slot, old.slot);
  mixer.Stop(old);
  mixer.FadeTo(old, 0.0f, 0.001f);
  EXPECT_TRUE(mixer.IsPlaying(fresh));
  EXPECT_FALSE(mixer.IsPlaying(old));
  EXPECT_FALSE(mixer.Play(99, Params())) << "no voice for a clip that does not exist";
  // What plays is counted by clip: the short one has ended, the long one plays, no voice plays a bad id.
  mixer.Play(longClip, Params());
  EXPECT_EQ(mixer.VoicesOf(longClip), 2);
  EXPECT_EQ(mixer.VoicesOf(shortClip), 0);
  EXPECT_EQ(mixer.VoicesOf(99), 0);
  mixer.Stop(fresh);
  EXPECT_EQ(mixer.VoicesOf(longClip), 1);
}

TEST(Mixer, WhenEveryVoiceIsBusyTheOldestEffectGivesWayAndTheMusicPlaysOn) {
  sr::Mixer mixer;
  const int clip = mixer.AddClip(Constant(0.01f, 100000));
  sr::VoiceParams loop = Params(0.5f, sr::AudioBus::Music);
  loop.loop = true;
  sr::VoiceHandle music = mixer.Play(clip, loop);
  std::vector<sr::VoiceHandle> effects;
  for (int i = 1; i < 32; ++i) effects.push_back(mixer.Play(clip, Params()));  // 32 voices in all
  sr::VoiceHandle newest = mixer.Play(clip, Params());
  EXPECT_TRUE(newest);
  EXPECT_TRUE(mixer.IsPlaying(music));
  EXPECT_FALSE(mixer.IsPlaying(effects.front()));
  EXPECT_TRUE(mixer.IsPlaying(effects.back()));
  EXPECT_EQ(mixer.ActiveVoices(), 32);

  // While a voice is free nothing is cut, not even the oldest effect.
  sr::Mixer later;
  const int longClip = later.AddClip(Constant(0.01f, 100000)), shortClip = later.AddClip(Constant(0.01f, 10));
  const sr::VoiceHandle oldest = later.Play(longClip, Params());
  for (int i = 1; i < 32; ++i) later.Play(shortClip, Params());
  Render(later, 20);  // the short ones are over
  ASSERT_EQ(later.ActiveVoices(), 1);
  EXPECT_TRUE(later.Play(shortClip, Params()));
  EXPECT_TRUE(later.IsPlaying(oldest));
}

TEST(Mixer, ALoudEffectDucksTheMusicBrieflyAndTheBusesSwitchOff) {
  sr::Mixer mixer;
  const int tone = mixer.AddClip(Constant(0.25f, 10, 2));
  // Since its samples are zero, any change in the output while it plays is a change in the music's
  // level.
  const int hush = mixer.AddClip(Constant(0.0f, 4800));  // loud by its gain, silent itself
  sr::VoiceParams loop = Params(1.0f, sr::AudioBus::Music);
  loop.loop = true;
  mixer.Play(tone, loop);
  // The looped tone is constant and centred, so one sample gives the undisturbed level for either
  // channel.
  const int full = Render(mixer, 100)[0];

  mixer.Play(hush, Params(1.0f));
  const int ducked = Render(mixer, 4800).back();
  EXPECT_LT(ducked, full * 0.6);
  EXPECT_GT(ducked, full * 0.4);
  const int back = Render(mixer, sr::Mixer::kSampleRate).back();
  EXPECT_EQ(back, full) << "the music comes back once the effect is over";

  // A quiet effect leaves the music alone.
  mixer.Play(hush, Params(0.3f));
  // Only 2000 of the clip's 4800 frames have passed here, so the effect is still playing while the
  // level is compared.
  EXPECT_EQ(Render(mixer, 2000).back(), full);

  mixer.SetBusGain(sr::AudioBus::Music, 0.0f);
  const auto glide = Render(mixer, 1000);
  EXPECT_NE(glide[0], 0) << "the bus glides down instead of clicking off";
  EXPECT_EQ(glide.back(), 0);
}

TEST(Mixer, LoudEffectsPiledUpAreTurnedDownToTheCeilingAndUnheardTheLimiterLetsGo) {
  sr::Mixer mixer;
  const int clip = mixer.AddClip(Constant(0.5f, 48000)), quiet = mixer.AddClip(Constant(0.1f, 48000));
  for (int i = 0; i < 8; ++i) mixer.Play(clip, Params(1.0f));
  const int ceiling = static_cast<int>(std::lround(sr::PeakLimiter::kCeiling * 32767));
  const auto loud = Render(mixer, 2000);
  EXPECT_EQ(loud, std::vector<std::int16_t>(loud.size(), static_cast<std::int16_t>(ceiling)))
      << "eight loud voices at once sit at the ceiling from the first sample on";

  sr::Mixer fresh;
  fresh.AddClip(Constant(0.1f, 48000));
  fresh.Play(0, Params(1.0f));
  const int full = Render(fresh, 1)[0];
  mixer.StopAll();
  mixer.Play(quiet, Params(1.0f));
  EXPECT_LT(Render(mixer, 10)[0], full / 2) << "a moment after the loud part the mix is still held down";
  // Unheard for less than the hold: by the time anyone listens again it would have let go.
  mixer.AdvanceTo(0.01, nullptr);
  EXPECT_EQ(Render(mixer, 1)[0], full);

  mixer.StopAll();
  mixer.Play(mixer.AddClip(Constant(std::nanf(""), 100)), Params(1.0f));
  EXPECT_EQ(Render(mixer, 50), std::vector<std::int16_t>(100, 0)) << "what is not a number comes out silent";
}

TEST(Mixer, TheMixFollowsGameTimeWithoutDrift) {
  for (int fps : {60, 144, 30}) {
    sr::Mixer mixer;
    const float dt = 1.0f / static_cast<float>(fps);
    double time = 0;
    std::int64_t before = 0, fewest = 1 << 30, most = 0;
    for (int frame = 0; frame < fps * 120; ++frame) {
      time += dt;
      // With no output the mixer still moves on to the given time and counts the frames.
      mixer.AdvanceTo(time, nullptr);
      const std::int64_t n = mixer.FramesRendered() - before;
      before = mixer.FramesRendered();
      fewest = std::min(fewest, n);
      most = std::max(most, n);
    }
    // The total must follow from the absolute time. Summing rounded shares would drift: at a rate
    // of 48000, for instance, 144 fps needs 333.33 frames a step, which has to come out as a mix
    // of 333 and 334.
    EXPECT_EQ(mixer.FramesRendered(), std::llround(time * sr::Mixer::kSampleRate)) << fps;
    EXPECT_LE(most - fewest, 1) << fps << " fps: every frame gets its share, give or take a sample";
  }
}

// Collects what the mixer hands over, as a sound device would.
class RecordingOutput : public sr::AudioOutput {
 public:
  // A frame is two samples, hence the doubled count when the range is copied.
  void Write(const std::int16_t* frames, std::size_t frameCount) override {
    samples.insert(samples.end(), frames, frames + 2 * frameCount);
  }
  std::vector<std::int16_t> samples;
};

sr::AudioClip Ramp(size_t frames, int channels) {
  sr::AudioClip clip;
  clip.channels = channels;
  // The sine runs over the sample index, so neighbouring samples and the two channels differ. A
  // voice that is off by even one position shows up, which a constant clip would hide.
  for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i)
    clip.samples.push_back(std::sin(static_cast<float>(i) * 0.37f) * 0.9f);
  return clip;
}

TEST(Mixer, UnheardTheVoicesFadesAndDuckingGoOnExactlyAsIfTheyWereHeard) {
  // One mixer is listened to, the other not; after the same calls at the same times they must be in the
  // same state, which the next samples both render show.
  sr::Mixer heard, unheard;
  RecordingOutput device;
  // Index 0 belongs to the heard mixer and 1 to the unheard one; equal positions in the two lists
  // come from the same call.
  std::vector<sr::VoiceHandle> voices[2];
  double time = 0;
  auto both = [&](auto call) {
    call(heard, voices[0]);
    call(unheard, voices[1]);
  };
  auto advance = [&](double seconds) {
    time += seconds;
    heard.AdvanceTo(time, &device);
    unheard.AdvanceTo(time, nullptr);
    // A failed ASSERT leaves only this lambda, and the test itself goes on.
    ASSERT_EQ(heard.ActiveVoices(), unheard.ActiveVoices()) << "at " << time << " s";
    for (size_t i = 0; i < voices[0].size(); ++i)
      ASSERT_EQ(heard.IsPlaying(voices[0][i]), unheard.IsPlaying(voices[1][i]))
          << i << " at " << time << " s";
  };
  // The calls below use the clips by the literal numbers 0 and 1, so the order of these two
  // matters.
  both([](sr::Mixer& m, auto&) {
    m.AddClip(Ramp(9000, 2));
    m.AddClip(Ramp(3000, 1));
  });
  auto play = [&](int clip, sr::VoiceParams params) {
    both([&](sr::Mixer& m, auto& handles) { handles.push_back(m.Play(clip, params)); });
  };
  sr::VoiceParams music = Params(0.8f, sr::AudioBus::Music);
  music.loop = true;
  play(0, music);
  play(1, Params(0.3f));
  advance(1.0 / 60);
  sr::VoiceParams high = Params(0.7f);  // loud enough to duck the music
  high.pitch = 1.37f;
  high.pan = 0.4f;
  play(1, high);
  sr::VoiceParams later = Params(0.9f);
  later.delaySeconds = 0.05;
  later.fadeInSeconds = 0.02f;
  play(0, later);
  for (int frame = 0; frame < 30; ++frame) advance(1.0 / 60);
  both([](sr::Mixer& m, auto& handles) {
    m.Stop(handles[0], 0.3f);
    m.FadeTo(handles[3], 0.2f, 0.01f);
    m.SetBusGain(sr::AudioBus::Effects, 0.4f);
  });
  sr::VoiceParams title = Params(0.8f, sr::AudioBus::Music);
  title.loop = true;
  title.fadeInSeconds = 0.3f;
  play(0, title);
  for (int frame = 0; frame < 90; ++frame) advance(1.0 / 60);
  // Started without advancing, so the comparison below covers a fresh loud voice from its first
  // frame, and with 4000 frames also the end of its 3000-frame clip.
  play(1, Params(1.0f));

  std::vector<std::int16_t> heardNext(2 * 4000), unheardNext(2 * 4000);
  heard.Render(heardNext.data(), 4000);
  unheard.Render(unheardNext.data(), 4000);
  EXPECT_EQ(heardNext, unheardNext);
  // The 4000 frames rendered directly above never went to the device, so the equality also says
  // that FramesRendered counts what AdvanceTo produced and not direct calls of Render.
  EXPECT_EQ(device.samples.size(), 2 * static_cast<size_t>(heard.FramesRendered()));
  EXPECT_EQ(heard.FramesRendered(), unheard.FramesRendered());
}

TEST(WavFileOutput, WritesAPlayableHeaderAndTheSamplesInOrder) {
  const auto dir = sr::test::MakeTempDir("stickrail-wav-test-");
  const auto path = dir / "out.wav";
  {
    sr::WavFileOutput wav(path.string());
    ASSERT_TRUE(wav.IsOpen());
    std::vector<std::int16_t> frames(2 * 3000);
    for (size_t i = 0; i < frames.size(); ++i)
      frames[i] = static_cast<std::int16_t>(i % 2 ? -static_cast<int>(i) : i);
    wav.Write(frames.data(), 3000);
    // Until it is closed (a run killed on the way), the header says it holds no sound rather than a
    // wrong amount.
    std::ifstream early(path, std::ios::binary);
    std::vector<unsigned char> head(44);
    early.read(reinterpret_cast<char*>(head.data()), 44);
    ASSERT_EQ(early.gcount(), 44);
    EXPECT_EQ(head[4] | head[5] << 8 | head[6] << 16 | head[7] << 24, 36);
    EXPECT_EQ(head[40] | head[41] << 8 | head[42] << 16 | head[43] << 24, 0);
    EXPECT_TRUE(wav.Close());
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove_all(dir);
  ASSERT_EQ(bytes.size(), 44u + 3000 * 4);
  auto u32 = [&](size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32(4), static_cast<int>(bytes.size() - 8));
  auto u16 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  EXPECT_EQ(u32(16), 16) << "the format chunk's size";
  EXPECT_EQ(u16(20), 1) << "integer PCM";
  EXPECT_EQ(u16(22), 2) << "stereo";
  EXPECT_EQ(u32(24), 48000);
  EXPECT_EQ(u32(28), 48000 * 4) << "bytes a second";
  EXPECT_EQ(u16(32), 4) << "bytes a frame";
  EXPECT_EQ(u16(34), 16) << "bits a sample";
  EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
  EXPECT_EQ(u32(40), 3000 * 4);
  EXPECT_EQ(static_cast<std::int16_t>(bytes[44 + 4] | bytes[45 + 4] << 8), 2);
  EXPECT_EQ(static_cast<std::int16_t>(bytes[44 + 6] | bytes[45 + 6] << 8), -3);
  EXPECT_EQ(static_cast<std::int16_t>(bytes[44 + 2] | bytes[45 + 2] << 8), -1);
  EXPECT_FALSE(sr::WavFileOutput("/nonexistent-dir/x.wav").IsOpen());
  // A write of a single frame is written.
  const auto singleDir = sr::test::MakeTempDir("stickrail-wav-one-");
  const auto single = singleDir / "one.wav";
  {
    sr::WavFileOutput wav(single.string());
    const std::int16_t frame[2] = {5, -5};
    wav.Write(frame, 1);
    EXPECT_TRUE(wav.Close());
  }
  EXPECT_EQ(std::filesystem::file_size(single), 44u + 4);
  std::filesystem::remove_all(singleDir);
  // A disk that refuses the samples: the file opened, but closing it says it did not work.
  sr::WavFileOutput full("/dev/full");
  ASSERT_TRUE(full.IsOpen());
  std::vector<std::int16_t> frames(2 * 3000, 7);
  full.Write(frames.data(), 3000);
  EXPECT_FALSE(full.Close());
}

// A header names at most 4 GiB: 0xffffffff less the 36 bytes before the sound, in whole frames of 4 bytes.
// The sound stops at the last frame that fits and closing fails, so the header names exactly what is there.
TEST(WavFileOutput, StopsAtTheLastWholeFrameTheHeaderCanName) {
  EXPECT_EQ(sr::WavFileOutput::kMaxDataBytes, 4294967256u);
  const auto dir = sr::test::MakeTempDir("stickrail-wav-limit-");
  struct Case {
    std::uint64_t limit;     // bytes the writer may take
    std::size_t frames;      // frames offered, in two writes
    std::size_t framesKept;  // what the file then holds
    bool closes;
  };
  const Case cases[] = {
      {4000, 1000, 1000, true},   // at the limit
      {4000, 1001, 1000, false},  // one frame past it
      {4002, 1001, 1000, false},  // a limit within a frame counts whole frames only
      {4000, 999, 999, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + " bytes, " + std::to_string(c.frames) + " frames");
    const auto path = dir / "cut.wav";
    std::string closed;
    {
      sr::WavFileOutput wav(path.string(), c.limit);
      const std::vector<std::int16_t> frames(2 * c.frames, 7);
      wav.Write(frames.data(), c.frames / 2);
      wav.Write(frames.data(), c.frames - c.frames / 2);
      closed = wav.Close().Message();
    }
    EXPECT_EQ(closed.empty(), c.closes) << closed;
    if (!c.closes) {
      EXPECT_NE(closed.find("is cut short"), std::string::npos) << closed;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), 44u + c.framesKept * 4);
    auto u32 = [&](size_t at) {
      return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                        bytes[at + 3] << 24);
    };
    EXPECT_EQ(u32(4), 36 + c.framesKept * 4);
    EXPECT_EQ(u32(40), c.framesKept * 4);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
