/*
 * Describes the short effects as recipes: lists of notes with a length, one channel and a peak,
 * without rendering any samples. Recipe picks the function for a Sound and returns a fresh recipe.
 * Most effects layer a pitched note with filtered noise, and the gains set the balance between the
 * layers. The seconds given to a recipe leave room for its last note's start, length and release,
 * so a longer note may need a longer recipe.
 */
#include "game/audio/sound_effects.h"

#include "game/audio/synth_buffer.h"

namespace {

// Effects peak a little below full scale so that one on top of the music stays clean.
constexpr float kEffectPeak = 0.7f;

SoundRecipe ButtonTap() {
  SoundRecipe b(0.06, 1);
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
  return b.WithPeak(0.5f);
}

SoundRecipe RaceStart() {
  // "Go": an engine revving up into a bright open fifth (the fanfare of a win is a stepped major chord).
  SoundRecipe b(0.75, 1);
  // The sweep climbs two octaves to 440 Hz, the A an octave below the middle note of the chord
  // that follows, so the two belong together.
  b.Add({.length = 0.15,
         .frequency = 110,
         .endFrequency = 440,
         .wave = Waveform::Saw,
         .gain = 0.4f,
         .attack = 0.005f,
         .release = 0.05f,
         .lowpass = 2000});
  // Root, fifth and octave (74, 81, 86) without a third, hence neither major nor minor. They start
  // at 0.15 s, where the sweep's length ends; change one and the other must follow.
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
  return b.WithPeak(kEffectPeak);
}

// The slow attacks, 0.04 and 0.03 s, make this swell like passing air instead of striking.
SoundRecipe RailWhoosh() {
  SoundRecipe b(0.2, 1);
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
  return b.WithPeak(0.5f);
}

// The opposite of the whoosh: attacks of a millisecond or less and very short notes give a hard
// knock, the noise for the contact and the square for the rail.
SoundRecipe RailClack() {
  SoundRecipe b(0.1, 1);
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
  return b.WithPeak(0.6f);
}

SoundRecipe SwitchRefused() {
  // Two low buzzes: "no".
  SoundRecipe b(0.25, 1);
  // The second buzz starts at 0.1 s, while the first has a length and release of 0.08 s, so a
  // short silence keeps them apart. A square at 150 Hz has overtones at 450, 750 and 1050 Hz,
  // which a small speaker can play and the 1200 Hz filter leaves in.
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
  return b.WithPeak(0.5f);
}

SoundRecipe Nitro() {
  // A rocket lighting up: a roar of noise and a rising saw.
  SoundRecipe b(0.9, 1);
  b.Add({.length = 0.5,
         .frequency = 1,
         .wave = Waveform::Noise,
         .gain = 0.7f,
         .attack = 0.02f,
         .decay = 0.5f,
         .release = 0.35f,
         .lowpass = 1800,
         .highpass = 150});
  // The saw ends sooner than the roar, 0.45 + 0.3 = 0.75 s against 0.85 s, so the noise is what
  // fades out last.
  b.Add({.length = 0.45,
         .frequency = 180,
         .endFrequency = 900,
         .wave = Waveform::Saw,
         .gain = 0.35f,
         .attack = 0.01f,
         .release = 0.3f,
         .lowpass = 2500});
  return b.WithPeak(kEffectPeak);
}

SoundRecipe Booster() {
  // A bright zap upward, with a warble.
  SoundRecipe b(0.4, 1);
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
  // An octave above the square at both ends of its glide, 1000 over 500 Hz and 4000 over 2000 Hz.
  // It has no vibrato, so the warble is heard against a steady tone.
  b.Add({.length = 0.22,
         .frequency = 1000,
         .endFrequency = 4000,
         .wave = Waveform::Sine,
         .gain = 0.2f,
         .release = 0.12f});
  return b.WithPeak(0.6f);
}

SoundRecipe WallBurst() {
  // Bricks flying: a crash of noise falling in brightness over a low thump.
  SoundRecipe b(0.7, 1);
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
  // Hits at 0.12, 0.21, 0.30 and 0.39 s with gains 0.4, 0.33, 0.26 and 0.19. The gain drops by
  // 0.07 each time and would turn negative at a seventh hit, so more bricks need a smaller step.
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
  return b.WithPeak(kEffectPeak);
}

// Three layers starting together: a thump that drops in pitch, a dull knock of noise and a short
// ring. The ring lies at 900 to 700 Hz, so it still comes through a speaker too small for the
// thump.
SoundRecipe Ram() {
  SoundRecipe b(0.25, 1);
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
  return b.WithPeak(kEffectPeak);
}

// Both falls share this shape; `seconds` is the time until the bump, and the recipe adds 0.3 s for
// the bump to die away. For a rival, 0.45 gives a slide of 0.36 s with a release of 0.09 s, the
// bump at 0.45 s and 0.75 s in all.
SoundRecipe Fall(float from, float to, double seconds) {
  // A falling slide whistle, then the bump at the bottom.
  SoundRecipe b(seconds + 0.3, 1);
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
  return b.WithPeak(kEffectPeak);
}

SoundRecipe Finish() {
  // A bell: bright partials that ring out.
  SoundRecipe b(1.2, 1);
  const float base = SynthBuffer::MidiFrequency(84);
  // Multiples of the base, about 1047 Hz: roughly 1047, 2093, 2888 and 5651 Hz. The last two are
  // not whole multiples, which is what makes it ring like metal and not like a plain note.
  const float partials[] = {1.0f, 2.0f, 2.76f, 5.4f};
  const float gains[] = {0.5f, 0.25f, 0.15f, 0.06f};
  // Higher partials are quieter and decay faster, 0.35, 0.175, 0.117 and 0.0875 s, so the bell
  // starts bright and grows mellow.
  for (int i = 0; i < 4; ++i)
    b.Add({.length = 0.2,
           .frequency = base * partials[i],
           .wave = Waveform::Sine,
           .gain = gains[i],
           .attack = 0.002f,
           .decay = 0.35f / (1 + i),
           .release = 0.9f});
  return b.WithPeak(kEffectPeak);
}

SoundRecipe Win() {
  // The fanfare: up the major chord and a held top note over it.
  SoundRecipe b(1.6, 1);
  const int notes[] = {72, 76, 79};
  // Each step's length and release, 0.09 + 0.03 s, fill its 0.12 s exactly, so the run has no gaps
  // and hardly blurs.
  for (int i = 0; i < 3; ++i)
    b.Add({.start = 0.12 * i,
           .length = 0.09,
           .frequency = SynthBuffer::MidiFrequency(notes[i]),
           .wave = Waveform::Square,
           .gain = 0.3f,
           .release = 0.03f,
           .lowpass = 3500});
  // The chord enters at 0.36 s, which is where a fourth step of the run would fall. It repeats the
  // three notes of the run and adds the octave, 84, on top.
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
  return b.WithPeak(kEffectPeak);
}

SoundRecipe Lose() {
  // Down by semitones, the last note sagging.
  SoundRecipe b(1.6, 1);
  const int notes[] = {67, 66, 65};
  // The notes fall at 0, 0.25 and 0.5 s, each 0.18 s long, so they come as separate, heavy steps.
  for (int i = 0; i < 3; ++i)
    b.Add({.start = 0.25 * i,
           .length = 0.18,
           .frequency = SynthBuffer::MidiFrequency(notes[i]),
           .wave = Waveform::Triangle,
           .gain = 0.5f,
           .release = 0.05f,
           .lowpass = 2500});
  // The fourth step keeps the beat at 3 * 0.25 = 0.75 s and goes one semitone lower, to 64, then
  // slides down two more to 62.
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
  return b.WithPeak(0.6f);
}

SoundRecipe Point() {
  // A coin.
  SoundRecipe b(0.35, 1);
  b.Add({.length = 0.06,
         .frequency = SynthBuffer::MidiFrequency(83),
         .wave = Waveform::Square,
         .gain = 0.3f,
         .release = 0.01f,
         .lowpass = 6000});
  // Five semitones above the first note, starting at 0.07 s, just as that note's length and
  // release (0.06 + 0.01 s) run out; it rings longer than the first.
  b.Add({.start = 0.07,
         .length = 0.1,
         .frequency = SynthBuffer::MidiFrequency(88),
         .wave = Waveform::Square,
         .gain = 0.3f,
         .decay = 0.1f,
         .release = 0.15f,
         .lowpass = 6000});
  return b.WithPeak(0.5f);
}

}  // namespace

// Covers the effects alone: the two music loops and Count fall through to Point's recipe, so music
// has to come from MusicComposer. The switch names every Sound and has no default, which lets a
// compiler warn when a new one is left out.
SoundRecipe SoundEffects::Recipe(Sound sound) {
  switch (sound) {
    case Sound::ButtonTap:
      return ButtonTap();
    case Sound::RaceStart:
      return RaceStart();
    case Sound::RailWhoosh:
      return RailWhoosh();
    case Sound::RailClack:
      return RailClack();
    case Sound::SwitchRefused:
      return SwitchRefused();
    case Sound::Nitro:
      return Nitro();
    case Sound::Booster:
      return Booster();
    case Sound::WallBurst:
      return WallBurst();
    case Sound::Ram:
      return Ram();
    // The rival's fall is higher and half as long as the player's, 0.45 s against 0.9 s to the
    // bump, so the two can be told apart by ear.
    case Sound::RivalFall:
      return Fall(900, 250, 0.45);
    case Sound::PlayerFall:
      return Fall(700, 90, 0.9);
    case Sound::Finish:
      return Finish();
    case Sound::Win:
      return Win();
    case Sound::Lose:
      return Lose();
    case Sound::Point:
    case Sound::TitleMusic:
    case Sound::RaceMusic:
    case Sound::Count:
      break;
  }
  return Point();
}
