/*
 * Packs rendered clips into one file and reads them back when they still match the game's recipes.
 * Fingerprint condenses the recipes and a test sound into a number; Save stores that number with
 * the clips, and Load compares it with the one its caller expects. Save and Load must agree field
 * by field on order and width, since the file holds no names or offsets. Load checks the whole
 * file's checksum before it believes any count, and returns either all the clips or a reason.
 */
#include "game/audio/baked_sounds.h"

#include <cstring>
#include <type_traits>

#include "platform/audio/mixer.h"
#include "platform/core/fingerprint.h"
#include "platform/core/packed_bytes.h"
#include "platform/io/file_reader.h"
#include "platform/io/file_writer.h"

namespace {

// "SRSB", the format, the fingerprint, the number of clips, per clip its channels, its sample count and
// the float samples, little-endian as every machine the game runs on; last a checksum of all that.
constexpr char kMagic[4] = {'S', 'R', 'S', 'B'};
// Raise this when the layout changes: it goes into the file and into the fingerprint, so either
// check then turns old files away.
constexpr std::uint32_t kFormat = 1;
// The two music loops are some 6 MB each.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// A little of every waveform, glide, vibrato, filter and envelope, wrapped round a loop's end: whatever
// the synthesiser does to a note shows in these samples.
SoundRecipe Probe() {
  // The loop lasts 0.02 s, so a wave numbered 4 starts at 0.016 s and runs to 0.024 s, past the
  // end, which is what brings the wrapping into the samples.
  SoundRecipe probe(0.02, 2, true);
  for (const Waveform wave :
       {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle, Waveform::Noise})
    probe.Add({.start = 0.004 * static_cast<int>(wave),
               .length = 0.008,
               .frequency = 700,
               .endFrequency = 300,
               .wave = wave,
               .gain = 0.3f,
               .pan = 0.5f - 0.25f * static_cast<float>(wave),
               .attack = 0.002f,
               .decay = 0.01f,
               .release = 0.01f,
               .lowpass = 4000,
               .highpass = 200,
               .vibratoHz = 30,
               .vibratoDepth = 0.05f});
  return probe.WithPeak(0.9f);
}

}  // namespace

// The order of the recipes counts as well as their content, so the caller must list them the same
// way when saving and when loading.
std::uint64_t BakedSounds::Fingerprint(const std::vector<SoundRecipe>& recipes) {
  sr::ByteWriter w;
  w.Put(kFormat);
  w.Put(sr::Mixer::kSampleRate);
  const sr::AudioClip probe = SynthBuffer::Render(Probe());
  w.bytes.append(reinterpret_cast<const char*>(probe.samples.data()), probe.samples.size() * sizeof(float));
  for (const SoundRecipe& recipe : recipes) {
    w.Put(recipe.seconds);
    w.Put(recipe.channels);
    w.Put(recipe.loops);
    w.Put(recipe.peak);
    // The number of notes marks where a recipe ends; without it, moving a note from one recipe to
    // the next could go unseen.
    w.Put(static_cast<std::uint64_t>(recipe.notes.size()));
    // Fields are written one by one because a struct's padding bytes have no fixed value. A field
    // added to SynthNote has to be added here too, or a change to it leaves old files looking
    // current.
    for (const SynthNote& n : recipe.notes) {
      w.Put(n.start);
      w.Put(n.length);
      w.Put(static_cast<std::int32_t>(n.wave));
      for (const float value : {n.frequency, n.endFrequency, n.gain, n.pan, n.attack, n.decay, n.release,
                                n.lowpass, n.highpass, n.vibratoHz, n.vibratoDepth})
        w.Put(value);
    }
  }
  return sr::Fingerprint(w.bytes.data(), w.bytes.size());
}

sr::Status BakedSounds::Save(const std::string& path, const std::vector<sr::AudioClip>& clips,
                             std::uint64_t fingerprint) {
  sr::ByteWriter w;
  w.bytes.append(kMagic, sizeof kMagic);
  w.Put(kFormat);
  w.Put(fingerprint);
  w.Put(static_cast<std::uint32_t>(clips.size()));
  for (const sr::AudioClip& clip : clips) {
    w.Put(static_cast<std::uint32_t>(clip.channels));
    w.Put(static_cast<std::uint64_t>(clip.samples.size()));
    w.bytes.append(reinterpret_cast<const char*>(clip.samples.data()), clip.samples.size() * sizeof(float));
  }
  // The argument is worked out before Put appends it, so the checksum covers everything ahead of
  // itself and not its own eight bytes.
  w.Put(sr::Fingerprint(w.bytes.data(), w.bytes.size()));
  return sr::FileWriter::Replace(path, w.bytes);
}

sr::Result<std::vector<sr::AudioClip>> BakedSounds::Load(const std::string& path, std::uint64_t fingerprint) {
  const sr::Result<std::string> read = sr::FileReader::Read(path, kMaxFileBytes);
  if (!read) return read.GetStatus();
  const std::string& bytes = read.Value();
  const auto refuse = [](const std::string& why) { return sr::Status::Error(why); };
  constexpr std::size_t kChecksumSize = sizeof(std::uint64_t);
  // This size is the least that lets the magic and the checksum be read without overlapping; the
  // fields between them are checked further down.
  if (bytes.size() < sizeof kMagic + kChecksumSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return refuse("is not a baked sound file");
  std::uint64_t checksum = 0;
  std::memcpy(&checksum, bytes.data() + bytes.size() - kChecksumSize, kChecksumSize);
  if (checksum != sr::Fingerprint(bytes.data(), bytes.size() - kChecksumSize))
    return refuse("is damaged (bad checksum)");
  sr::ByteReader r{bytes, sizeof kMagic};
  const auto format = r.Get<std::uint32_t>();
  const auto madeFrom = r.Get<std::uint64_t>();
  const auto count = r.Get<std::uint32_t>();
  // Clip data must stop here. The reader itself runs over all the bytes, so each step compares its
  // position with this end, lest the checksum be taken for sound.
  const std::size_t end = bytes.size() - kChecksumSize;
  // Each clip takes at least its channels and its sample count.
  if (r.shortFile || r.at > end || count > (end - r.at) / 12) return refuse("is cut short");
  if (format != kFormat || madeFrom != fingerprint) return refuse("was made from other sounds");
  // The count was limited above by what the file can hold: with 24 bytes left, at most 2 clips
  // pass, so a wild number cannot ask for a huge allocation.
  std::vector<sr::AudioClip> clips(count);
  for (sr::AudioClip& clip : clips) {
    clip.channels = static_cast<int>(r.Get<std::uint32_t>());
    // This counts floats over both channels. Dividing the bytes left by four, instead of
    // multiplying the count, keeps a huge count from overflowing and slipping through.
    const auto samples = r.Get<std::uint64_t>();
    if (r.shortFile || (clip.channels != 1 && clip.channels != 2) || r.at > end ||
        samples > (end - r.at) / sizeof(float))
      return refuse("is cut short");
    clip.samples.resize(static_cast<std::size_t>(samples));
    std::memcpy(clip.samples.data(), bytes.data() + r.at, clip.samples.size() * sizeof(float));
    r.at += clip.samples.size() * sizeof(float);
  }
  // Bytes left between the last clip and the checksum mean the counts and the content disagree, so
  // the file is refused even though its checksum fits.
  if (r.at != end) return refuse("has more than its sounds");
  return clips;
}
