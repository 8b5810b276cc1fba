/*
 * Synthesises the effects from short layers of tone and noise, and registers them and the finished
 * music with a mixer. Clips and half-written loops live in one process-wide object behind Made,
 * while a SoundBank keeps only the ids its own mixer gave out. Build has to come first, as it sets
 * the mixer and registers what exists by then. Later calls of BuildSomeMore advance the shared
 * loops and pick up clips this bank has no id for, whichever bank finished them.
 */
#include "game/audio/sound_bank.h"

#include <memory>
#include <optional>

#include "game/audio/music_composer.h"
#include "game/audio/synth_buffer.h"
#include "platform/audio/mixer.h"

namespace {

// Effects peak a little below full scale so that one on top of the music stays clean.
constexpr float kEffectPeak = 0.7f;

// A falling blip gives the tap its pitch and a very short burst of high noise its click. It is
// taken at 0.5, below kEffectPeak.
sr::AudioClip ButtonTap() {
  SynthBuffer b(0.06, 1);
  b.Add({.length = 0.01,
         .frequency = 1500,
         .endFrequency = 900,
         .wave = Waveform::Sine,
         .gain = 0.8f,
         .attack = 0.001f,
         .release = 0.04f});
  b.Add({.length = 0.004,
         .frequency = 1,
         .wave = Waveform::Noise,
         .gain = 0.3f,
         .attack = 0.0005f,
         .release = 0.01f,
         .highpass = 3000});
  return b.Take(0.5f);
}

sr::AudioClip RaceStart() {
  // "Go": an engine revving up into a bright open fifth (the fanfare of a win is a stepped major chord).
  SynthBuffer b(0.75, 1);
  // The sweep climbs two octaves, 110 to 440 Hz, and its 0.15 s length ends where the chord
  // starts.
  b.Add({.length = 0.15,
         .frequency = 110,
         .endFrequency = 440,
         .wave = Waveform::Saw,
         .gain = 0.4f,
         .attack = 0.005f,
         .release = 0.05f,
         .lowpass = 2000});
  // 81 is seven semitones above 74 and 86 a full octave; with no third between them the chord is
  // neither major nor minor.
  for (int note : {74, 81, 86})
    b.Add({.start = 0.15,
           .length = 0.25,
           .frequency = SynthBuffer::MidiFrequency(note),
           .wave = Waveform::Square,
           .gain = 0.2f,
           .attack = 0.002f,
           .decay = 0.3f,
           .release = 0.3f,
           .lowpass = 5000});
  return b.Take(kEffectPeak);
}

// The slow 0.04 s attack makes the noise swell like passing air instead of striking; a quiet
// rising tone beneath it adds the sense of movement.
sr::AudioClip RailWhoosh() {
  SynthBuffer b(0.2, 1);
  b.Add({.length = 0.06,
         .frequency = 1,
         .wave = Waveform::Noise,
         .gain = 1.0f,
         .attack = 0.04f,
         .release = 0.1f,
         .lowpass = 2500,
         .highpass = 400});
  b.Add({.length = 0.05,
         .frequency = 300,
         .endFrequency = 700,
         .wave = Waveform::Sine,
         .gain = 0.15f,
         .attack = 0.03f,
         .release = 0.1f});
  return b.Take(0.5f);
}

// The opposite of the whoosh: attacks of a millisecond or less and a short falling square tone
// make it a hard knock.
sr::AudioClip RailClack() {
  SynthBuffer b(0.1, 1);
  b.Add({.length = 0.003,
         .frequency = 1,
         .wave = Waveform::Noise,
         .gain = 1.0f,
         .attack = 0.0005f,
         .release = 0.03f,
         .highpass = 2000});
  b.Add({.length = 0.01,
         .frequency = 620,
         .endFrequency = 420,
         .wave = Waveform::Square,
         .gain = 0.35f,
         .attack = 0.001f,
         .decay = 0.02f,
         .release = 0.05f,
         .lowpass = 3000});
  return b.Take(0.6f);
}

sr::AudioClip SwitchRefused() {
  // Two low buzzes: "no".
  SynthBuffer b(0.25, 1);
  // The buzzes start 0.1 s apart and last 0.06 s, so a short gap separates them and they are heard
  // as two.
  for (int i = 0; i < 2; ++i)
    b.Add({.start = 0.1 * i,
           .length = 0.06,
           .frequency = 150,
           .endFrequency = 120,
           .wave = Waveform::Square,
           .gain = 0.5f,
           .attack = 0.003f,
           .release = 0.02f,
           .lowpass = 1200});
  return b.Take(0.5f);
}

sr::AudioClip Nitro() {
  // A rocket lighting up: a roar of noise and a rising saw.
  SynthBuffer b(0.9, 1);
  // The noise is kept between 150 and 1800 Hz, a dull roar that leaves room for the brighter saw
  // above it.
  b.Add({.length = 0.5,
         .frequency = 1,
         .wave = Waveform::Noise,
         .gain = 0.7f,
         .attack = 0.02f,
         .decay = 0.5f,
         .release = 0.35f,
         .lowpass = 1800,
         .highpass = 150});
  b.Add({.length = 0.45,
         .frequency = 180,
         .endFrequency = 900,
         .wave = Waveform::Saw,
         .gain = 0.35f,
         .attack = 0.01f,
         .release = 0.3f,
         .lowpass = 2500});
  return b.Take(kEffectPeak);
}

sr::AudioClip Booster() {
  // A bright zap upward, with a warble.
  SynthBuffer b(0.4, 1);
  b.Add({.length = 0.22,
         .frequency = 500,
         .endFrequency = 2000,
         .wave = Waveform::Square,
         .gain = 0.35f,
         .attack = 0.005f,
         .release = 0.12f,
         .lowpass = 5000,
         .vibratoHz = 30,
         .vibratoDepth = 0.04f});
  // Runs an octave above the square wave from start to end, but without vibrato, so only the lower
  // layer warbles.
  b.Add({.length = 0.22,
         .frequency = 1000,
         .endFrequency = 4000,
         .wave = Waveform::Sine,
         .gain = 0.2f,
         .release = 0.12f});
  return b.Take(0.6f);
}

sr::AudioClip WallBurst() {
  // Bricks flying: a crash of noise falling in brightness over a low thump.
  SynthBuffer b(0.7, 1);
  b.Add({.length = 0.05,
         .frequency = 120,
         .endFrequency = 40,
         .wave = Waveform::Sine,
         .gain = 1.0f,
         .attack = 0.001f,
         .decay = 0.1f,
         .release = 0.2f});
  b.Add({.length = 0.1,
         .frequency = 1,
         .wave = Waveform::Noise,
         .gain = 0.9f,
         .attack = 0.001f,
         .decay = 0.12f,
         .release = 0.4f,
         .lowpass = 3500});
  // Four taps at 0.12, 0.21, 0.30 and 0.39 s with gains 0.40, 0.33, 0.26 and 0.19. A fifth or
  // sixth would still have a positive gain, but from the seventh on the formula goes below zero.
  for (int i = 0; i < 4; ++i)  // bricks landing
    b.Add({.start = 0.12 + 0.09 * i,
           .length = 0.005,
           .frequency = 1,
           .wave = Waveform::Noise,
           .gain = 0.4f - 0.07f * i,
           .attack = 0.001f,
           .release = 0.04f,
           .lowpass = 2500,
           .highpass = 500});
  return b.Take(kEffectPeak);
}

// A low thump falling from 200 to 60 Hz carries the weight, muffled noise the contact, and a
// higher triangle tone the ring.
sr::AudioClip Ram() {
  SynthBuffer b(0.25, 1);
  b.Add({.length = 0.03,
         .frequency = 200,
         .endFrequency = 60,
         .wave = Waveform::Sine,
         .gain = 1.0f,
         .attack = 0.001f,
         .decay = 0.05f,
         .release = 0.12f});
  b.Add({.length = 0.01,
         .frequency = 1,
         .wave = Waveform::Noise,
         .gain = 0.6f,
         .attack = 0.001f,
         .release = 0.06f,
         .lowpass = 2000});
  b.Add({.length = 0.02,
         .frequency = 900,
         .endFrequency = 700,
         .wave = Waveform::Triangle,
         .gain = 0.25f,
         .attack = 0.001f,
         .decay = 0.03f,
         .release = 0.08f});  // the trolleys' metal
  return b.Take(kEffectPeak);
}

// Both falls share this shape; from and to are in Hz, and seconds is the time until the bump. The
// buffer gets 0.3 s more so that the bump has room to fade.
sr::AudioClip Fall(float from, float to, double seconds) {
  // A falling slide whistle, then the bump at the bottom.
  SynthBuffer b(seconds + 0.3, 1);
  // Length and release are 0.8 and 0.2 of the time, so together they last until the bump starts at
  // any duration.
  b.Add({.length = seconds * 0.8,
         .frequency = from,
         .endFrequency = to,
         .wave = Waveform::Triangle,
         .gain = 0.5f,
         .attack = 0.01f,
         .release = static_cast<float>(seconds * 0.2),
         .vibratoHz = 7,
         .vibratoDepth = 0.01f});
  b.Add({.start = seconds,
         .length = 0.03,
         .frequency = 110,
         .endFrequency = 45,
         .wave = Waveform::Sine,
         .gain = 0.8f,
         .attack = 0.001f,
         .decay = 0.06f,
         .release = 0.15f});
  b.Add({.start = seconds,
         .length = 0.01,
         .frequency = 1,
         .wave = Waveform::Noise,
         .gain = 0.4f,
         .attack = 0.001f,
         .release = 0.1f,
         .lowpass = 1500});
  return b.Take(kEffectPeak);
}

sr::AudioClip Finish() {
  // A bell: bright partials that ring out.
  SynthBuffer b(1.2, 1);
  const float base = SynthBuffer::MidiFrequency(84);
  // Multiples of the base note. 2.76 and 5.4 are not whole numbers, and that is what makes the
  // tone metallic rather than like a string or a pipe.
  const float partials[] = {1.0f, 2.0f, 2.76f, 5.4f};
  const float gains[] = {0.5f, 0.25f, 0.15f, 0.06f};
  // Higher partials start quieter and decay faster, 0.35 s for the first and about 0.09 s for the
  // fourth, so the sound mellows as it rings.
  for (int i = 0; i < 4; ++i)
    b.Add({.length = 0.2,
           .frequency = base * partials[i],
           .wave = Waveform::Sine,
           .gain = gains[i],
           .attack = 0.002f,
           .decay = 0.35f / (1 + i),
           .release = 0.9f});
  return b.Take(kEffectPeak);
}

sr::AudioClip Win() {
  // The fanfare: up the major chord and a held top note over it.
  SynthBuffer b(1.6, 1);
  const int notes[] = {72, 76, 79};
  for (int i = 0; i < 3; ++i)
    b.Add({.start = 0.12 * i,
           .length = 0.09,
           .frequency = SynthBuffer::MidiFrequency(notes[i]),
           .wave = Waveform::Square,
           .gain = 0.3f,
           .release = 0.03f,
           .lowpass = 3500});
  // Starts at 0.36 s, one 0.12 s step after the third note, so the chord falls in time as the
  // fourth step. It repeats the three notes and adds 84, the octave of the first.
  for (int note : {72, 76, 79, 84})
    b.Add({.start = 0.36,
           .length = 0.7,
           .frequency = SynthBuffer::MidiFrequency(note),
           .wave = Waveform::Saw,
           .gain = 0.18f,
           .attack = 0.01f,
           .release = 0.45f,
           .lowpass = 3000,
           .vibratoHz = 5.5f,
           .vibratoDepth = 0.005f});
  return b.Take(kEffectPeak);
}

sr::AudioClip Lose() {
  // Down by semitones, the last note sagging.
  SynthBuffer b(1.6, 1);
  const int notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i)
    b.Add({.start = 0.25 * i,
           .length = 0.18,
           .frequency = SynthBuffer::MidiFrequency(notes[i]),
           .wave = Waveform::Triangle,
           .gain = 0.5f,
           .release = 0.05f,
           .lowpass = 2500});
  // Comes in on the next 0.25 s step, one semitone below 65, and slides two semitones down to 62
  // while it sounds.
  b.Add({.start = 0.75,
         .length = 0.5,
         .frequency = SynthBuffer::MidiFrequency(64),
         .endFrequency = SynthBuffer::MidiFrequency(62),
         .wave = Waveform::Triangle,
         .gain = 0.5f,
         .release = 0.3f,
         .lowpass = 2500,
         .vibratoHz = 5,
         .vibratoDepth = 0.012f});
  return b.Take(0.6f);
}

sr::AudioClip Point() {
  // A coin.
  SynthBuffer b(0.35, 1);
  b.Add({.length = 0.06,
         .frequency = SynthBuffer::MidiFrequency(83),
         .wave = Waveform::Square,
         .gain = 0.3f,
         .release = 0.01f,
         .lowpass = 6000});
  // Five semitones above the first note. It starts at 0.07 s, which is the first note's length
  // plus its release, so the two follow each other without a gap.
  b.Add({.start = 0.07,
         .length = 0.1,
         .frequency = SynthBuffer::MidiFrequency(88),
         .wave = Waveform::Square,
         .gain = 0.3f,
         .decay = 0.1f,
         .release = 0.15f,
         .lowpass = 6000});
  return b.Take(0.5f);
}

}  // namespace

namespace {

using Clips = std::array<std::shared_ptr<const sr::AudioClip>, static_cast<std::size_t>(Sound::Count)>;

// The process's sounds: made once, for every engine after the first (a validation run, a test) too.
struct MadeSounds {
  // Indexed by Sound, and null until that sound is made. The clips are const and shared, so
  // several mixers can use one copy of the samples.
  Clips clips;
  // The loops still being written, the title's first.
  std::optional<MusicComposer> titleLoop, raceLoop;
};

MadeSounds& Made() {
  // The initialiser runs once, on the first call, and that call pays for synthesising all the
  // effects. Later calls return the same object, including what BuildSomeMore has changed in it
  // since.
  static MadeSounds made = [] {
    MadeSounds m;
    auto put = [&](Sound sound, sr::AudioClip clip) {
      m.clips[static_cast<std::size_t>(sound)] = std::make_shared<const sr::AudioClip>(std::move(clip));
    };
    put(Sound::ButtonTap, ButtonTap());
    put(Sound::RaceStart, RaceStart());
    put(Sound::RailWhoosh, RailWhoosh());
    put(Sound::RailClack, RailClack());
    put(Sound::SwitchRefused, SwitchRefused());
    put(Sound::Nitro, Nitro());
    put(Sound::Booster, Booster());
    put(Sound::WallBurst, WallBurst());
    put(Sound::Ram, Ram());
    // The player's fall lasts twice as long as a rival's and ends much lower, so the two can be
    // told apart by ear.
    put(Sound::RivalFall, Fall(900, 250, 0.45));
    put(Sound::PlayerFall, Fall(700, 90, 0.9));
    put(Sound::Finish, Finish());
    put(Sound::Win, Win());
    put(Sound::Lose, Lose());
    put(Sound::Point, Point());
    // Only sets the composers up; no bar is written here, and the music entries in clips stay
    // null.
    m.titleLoop = MusicComposer::Title();
    m.raceLoop = MusicComposer::Race();
    return m;
  }();
  return made;
}

}  // namespace

// Keeps a pointer to the mixer, which must therefore outlive later calls of BuildSomeMore.
void SoundBank::Build(sr::Mixer& mixer) {
  mixer_ = &mixer;
  const Clips& made = Made().clips;
  for (std::size_t i = 0; i < made.size(); ++i)
    if (made[i]) clips_[i] = mixer.AddClip(made[i]);
}

bool SoundBank::BuildSomeMore() {
  // Before Build there is nowhere to register clips, so nothing is composed, and false here does
  // not mean that all sounds are ready.
  if (!mixer_) return false;
  MadeSounds& made = Made();
  // Returns whether this loop still had work, not whether it is finished; the caller below relies
  // on that to spend at most one bar per call.
  auto composeBar = [&](std::optional<MusicComposer>& loop, Sound sound) {
    if (!loop) return false;
    if (!loop->ComposeBar()) {
      // Reached in the same call that wrote the last bar, so TakeLoop has nothing left to compose.
      // The clip must be taken before the reset, which destroys the composer and its buffer and
      // marks the loop as done.
      made.clips[static_cast<std::size_t>(sound)] = std::make_shared<const sr::AudioClip>(loop->TakeLoop());
      loop.reset();
    }
    return true;
  };
  // The race loop gets a bar only when the title's composer is gone. From a fresh start, calls 1
  // to 8 write the title and calls 9 to 16 the race.
  if (!composeBar(made.titleLoop, Sound::TitleMusic)) composeBar(made.raceLoop, Sound::RaceMusic);
  bool missing = false;
  for (std::size_t i = 0; i < made.clips.size(); ++i) {
    // The test for a negative id keeps a clip from being added to this mixer twice.
    if (clips_[i] < 0 && made.clips[i]) clips_[i] = mixer_->AddClip(made.clips[i]);
    // Collected without leaving the loop early, because a missing title track must not stop later
    // clips from being registered.
    missing = missing || clips_[i] < 0;
  }
  return missing;
}
