/*
 * Turns two written scores into looping stereo music, one bar at a time. Title and Race each
 * choose a LoopScore; ComposeBar then lays drums, harmony and melody for the next bar into the
 * shared buffer and moves the bar counter on. Times are seconds from the start of the loop, all
 * derived from the score's tempo, so a new tempo moves every part together. TakeLoop writes the
 * bars still missing before it hands over the samples.
 */
#include "game/audio/music_composer.h"

#include <array>
#include <string_view>

#include "game/audio/synth_buffer.h"

namespace {

// Inside the class's own functions the name kBars means MusicComposer::kBars instead. The two must
// stay equal: this one sizes the chords and bounds the melody, the other counts the bars composed.
constexpr int kBars = 8;
// The two marks share the array with MIDI notes, so they must be numbers no melody uses as a
// pitch; note 0 cannot be played.
constexpr int kHold = -1;  // in a melody: the note before goes on
constexpr int kRest = 0;

}  // namespace

// Everything that differs between the two loops; the drums are one bar of sixteenths, 'x' a hit.
struct LoopScore {
  struct Chord {
    int root;  // MIDI note in the bass octave
    bool minor;
  };
  // A bar has four beats throughout. At 112 a beat lasts 60 / 112 = 0.536 s and a bar 2.143 s; at
  // 148 they last 0.405 s and 1.622 s.
  double beatsPerMinute;
  std::array<Chord, kBars> chords;
  int melodySlotsPerBar;  // 4: quarter notes, 8: eighth notes
  const int* melody;      // kBars * melodySlotsPerBar MIDI notes, kHold or kRest
  Waveform leadWave;
  float leadGain;
  std::string_view kick, snare, hat;
  bool bassBounces;  // eighth notes jumping the octave, or a calm note per half bar
  bool arpeggio;     // chord tones in eighths above the bass, or short stabs on the off-beats
};

namespace {

// Walks the sixteen steps of a bar, and each pattern must therefore have sixteen characters, as
// the index is not checked. Step 4 is the second beat: the race's snare, with hits at 4 and 12,
// falls on beats two and four.
void AddDrums(SynthBuffer& b, const LoopScore& score, double bar, double sixteenth) {
  for (int i = 0; i < 16; ++i) {
    const double t = bar + sixteenth * i;
    // A phone's speaker plays next to nothing below 300 Hz: the kick's body is for headphones, its click
    // carries it on the speaker.
    if (score.kick[static_cast<size_t>(i)] == 'x') {
      b.Add({.start = t,
             .length = 0.08,
             .frequency = 150,
             .endFrequency = 42,
             .wave = Waveform::Sine,
             .gain = 0.6f,
             .attack = 0.001f,
             .decay = 0.09f,
             .release = 0.08f});
      b.Add({.start = t,
             .length = 0.003,
             .frequency = 1,
             .wave = Waveform::Noise,
             .gain = 0.3f,
             .attack = 0.0005f,
             .release = 0.015f,
             .lowpass = 5000,
             .highpass = 1200});
    }
    // Noise gives the snare its rattle and a short triangle tone its body.
    if (score.snare[static_cast<size_t>(i)] == 'x') {
      b.Add({.start = t,
             .length = 0.02,
             .frequency = 1,
             .wave = Waveform::Noise,
             .gain = 0.35f,
             .pan = 0.1f,
             .attack = 0.001f,
             .decay = 0.06f,
             .release = 0.12f,
             .lowpass = 8000,
             .highpass = 1500});
      b.Add({.start = t,
             .length = 0.02,
             .frequency = 190,
             .endFrequency = 160,
             .wave = Waveform::Triangle,
             .gain = 0.25f,
             .attack = 0.001f,
             .decay = 0.04f,
             .release = 0.06f});
    }
    // Steps 2, 6, 10 and 14 lie halfway between beats and get the louder gain of 0.16. The race's
    // hat hits every even step, so it alternates 0.1 on the beat with 0.16 off it; the title's hat
    // has the louder ones alone.
    if (score.hat[static_cast<size_t>(i)] == 'x')
      b.Add({.start = t,
             .length = 0.005,
             .frequency = 1,
             .wave = Waveform::Noise,
             .gain = i % 4 == 2 ? 0.16f : 0.1f,
             .pan = -0.3f,
             .attack = 0.0005f,
             .release = 0.035f,
             .highpass = 7000});
  }
}

// Writes one bar of bass and chord tones; both follow from the chord's root, so a chord change
// needs no other edit.
void AddHarmony(SynthBuffer& b, const LoopScore& score, const LoopScore::Chord& chord, double bar,
                double beat) {
  const int third = chord.minor ? 3 : 4;
  if (score.bassBounces) {
    // The notes alternate between the root and the octave above: for C that is 48, 60, 48, 60 and
    // so on. Each sounds for 0.3 of a beat in a slot of 0.5, which keeps the fast line separate.
    for (int i = 0; i < 8; ++i)
      b.Add({.start = bar + beat * 0.5 * i,
             .length = beat * 0.3,
             .frequency = SynthBuffer::MidiFrequency(chord.root + (i % 2) * 12),
             .wave = Waveform::Saw,
             .gain = 0.45f,
             .attack = 0.003f,
             .decay = 0.3f,
             .release = 0.05f,
             .lowpass = 1500});  // bright enough that its overtones carry the line on a small speaker
  } else {
    // One note on beat one and one on beat three, each 1.7 beats long, so a small gap is left
    // before the next.
    for (int i = 0; i < 2; ++i)
      b.Add({.start = bar + beat * 2 * i,
             .length = beat * 1.7,
             .frequency = SynthBuffer::MidiFrequency(chord.root),
             .wave = Waveform::Triangle,
             .gain = 0.55f,
             .attack = 0.01f,
             .decay = 1.2f,
             .release = 0.2f,
             .lowpass = 1200});
  }
  // Root, third and fifth two octaves above the bass, clear of its range: C (48) gives 72, 76, 79
  // and A minor (45) gives 69, 72, 76.
  const int tones[] = {chord.root + 24, chord.root + 24 + third, chord.root + 31};
  if (score.arpeggio) {
    // Up and down the chord twice in a bar; over C it plays 72, 76, 79, 76 and again. The pan
    // swaps sides with each note.
    const int order[] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int i = 0; i < 8; ++i)
      b.Add({.start = bar + beat * 0.5 * i,
             .length = beat * 0.25,
             .frequency = SynthBuffer::MidiFrequency(tones[order[i]]),
             .wave = Waveform::Sine,
             .gain = 0.12f,
             .pan = i % 2 ? 0.5f : -0.5f,
             .attack = 0.003f,
             .decay = 0.25f,
             .release = 0.15f});
  } else {
    // Half a beat after each beat, all three tones together, which is also where the hat is
    // louder. Three notes at 0.07 add up to at most 0.21, about the level of the lead.
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k)
        b.Add({.start = bar + beat * (i + 0.5),
               .length = beat * 0.18,
               .frequency = SynthBuffer::MidiFrequency(tones[k]),
               .wave = Waveform::Triangle,
               .gain = 0.07f,
               .pan = 0.4f,
               .attack = 0.003f,
               .release = 0.05f,
               .lowpass = 3000});
  }
}

// Writes the melody notes that begin in this bar. The index runs over the whole loop, so slot * i
// is already the time from the loop's start and the bar's offset must not be added again.
void AddMelody(SynthBuffer& b, const LoopScore& score, int bar, double barLength) {
  const double slot = barLength / score.melodySlotsPerBar;
  const int slots = kBars * score.melodySlotsPerBar;
  for (int i = bar * score.melodySlotsPerBar; i < (bar + 1) * score.melodySlotsPerBar; ++i) {
    const int note = score.melody[i];
    // A hold has been counted into the length of the note before it, even if that note began in an
    // earlier bar.
    if (note == kRest || note == kHold) continue;
    int held = 1;
    while (i + held < slots && score.melody[i + held] == kHold) ++held;
    // The title's 81 followed by one hold takes two slots of 0.536 s, so it lasts 1.071 - 0.03 =
    // 1.041 s. The 0.03 s taken off parts a note from the next, even at the same pitch. Holds are
    // counted up to the end of the loop and never past it, since the array stops there.
    b.Add({.start = slot * i,
           .length = slot * held - 0.03,
           .frequency = SynthBuffer::MidiFrequency(note),
           .wave = score.leadWave,
           .gain = score.leadGain,
           .pan = -0.15f,
           .attack = 0.006f,
           .decay = 0.0f,
           .release = 0.06f,
           .lowpass = 3200,
           .vibratoHz = 5.5f,
           .vibratoDepth = 0.004f});
  }
}

// G, A and F are taken below C rather than above it, so the bass moves within seven semitones,
// from 41 to 48.
constexpr LoopScore::Chord C{48, false}, G{43, false}, Am{45, true}, F{41, false};

}  // namespace

// The melody and the score are static because the composer keeps a pointer to the score, and the
// score one to the melody; as plain locals they would be gone when this returns.
MusicComposer MusicComposer::Title() {
  static constexpr int melody[kBars * 4] = {
      72, 76,    79,    76,     //
      81, kHold, 79,    76,     //
      77, 81,    84,    81,     //
      79, kHold, kHold, kRest,  //
      72, 76,    79,    84,     //
      83, kHold, 81,    76,     //
      77, kHold, 74,    77,     //
      79, kHold, kHold, kHold,
  };
  static const LoopScore score{.beatsPerMinute = 112,
                               .chords = {C, Am, F, G, C, Am, F, G},
                               .melodySlotsPerBar = 4,
                               .melody = melody,
                               .leadWave = Waveform::Triangle,
                               .leadGain = 0.3f,
                               .kick = "x.......x.......",
                               .snare = "............x...",
                               .hat = "..x...x...x...x.",
                               .bassBounces = false,
                               .arpeggio = true};
  return MusicComposer(score);
}

// Twice as many melody slots per bar as the title, each 0.203 s long. The last bar stands on G and
// its melody on G's own tones, so the C chord of the first bar resolves it when the loop starts
// again.
MusicComposer MusicComposer::Race() {
  static constexpr int melody[kBars * 8] = {
      76, 79,    84,    79,    76, kHold, 74,    76,     //
      79, kHold, 74,    kHold, 71, 74,    79,    kHold,  //
      81, kHold, 76,    kHold, 72, 76,    81,    83,     //
      84, kHold, 81,    kHold, 77, kHold, kRest, kRest,  //
      76, 79,    84,    79,    76, kHold, 74,    76,     //
      79, kHold, 83,    kHold, 86, kHold, 83,    79,     //
      81, kHold, 77,    81,    84, kHold, 81,    77,     //
      79, kHold, kHold, kHold, 83, kHold, 86,    kHold,
  };
  static const LoopScore score{.beatsPerMinute = 148,
                               .chords = {C, G, Am, F, C, G, F, G},
                               .melodySlotsPerBar = 8,
                               .melody = melody,
                               .leadWave = Waveform::Square,
                               .leadGain = 0.2f,
                               .kick = "x...x...x...x.x.",
                               .snare = "....x.......x...",
                               .hat = "x.x.x.x.x.x.x.x.",
                               .bassBounces = true,
                               .arpeggio = false};
  return MusicComposer(score);
}

// The length must be exactly eight bars, or the beat would stumble where the loop joins: 17.14 s
// for the title and 12.97 s for the race.
MusicComposer::MusicComposer(const LoopScore& score)
    : score_(&score), buffer_(4 * 60.0 / score.beatsPerMinute * kBars, 2, true) {}

// Returns whether bars remain after this one, so the eighth call already returns false although it
// wrote a bar. Further calls change nothing.
bool MusicComposer::ComposeBar() {
  if (Done()) return false;
  const LoopScore& score = *score_;
  const double beat = 60.0 / score.beatsPerMinute;
  const double barLength = 4 * beat;
  AddDrums(buffer_, score, barLength * nextBar_, beat / 4);
  AddHarmony(buffer_, score, score.chords[static_cast<size_t>(nextBar_)], barLength * nextBar_, beat);
  AddMelody(buffer_, score, nextBar_, barLength);
  ++nextBar_;
  return !Done();
}

bool MusicComposer::Done() const { return nextBar_ >= kBars; }

sr::AudioClip MusicComposer::TakeLoop() {
  // The work is done in the condition; with three bars written earlier it adds the other five.
  while (ComposeBar()) {
  }
  // About 6 dB (by loudness) under the effects, which play on top.
  return buffer_.Take(0.65f);
}
