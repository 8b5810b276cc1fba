// Sounds baked at build time: the file refuses what it was not made from, and the game's sound is the same
// sample for sample, on the same frames, whether its sounds were read from the bake or made in the game.
#include "game/audio/baked_sounds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/audio/sound_effects.h"
#include "game/audio/sound_maker.h"
#include "platform/core/fingerprint.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;

// Mono and a hundredth of a second long, with its one note over at 0.008 s. Two beeps differ in
// nothing but that note's frequency.
SoundRecipe Beep(float frequency) {
  SoundRecipe recipe(0.01, 1);
  recipe.Add({.start = 0.0, .length = 0.008, .frequency = frequency, .gain = 0.5f});
  return recipe.WithPeak(0.8f);
}

// Each test starts with a valid file of two beeps, saved under the fingerprint of recipes_. A test
// then either changes the file and asks with the same fingerprint, or leaves the file alone and
// asks with another one.
class BakedSoundsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = sr::test::MakeTempDir("baked_sounds_");
    path_ = (dir_ / "beeps.sounds").string();
    recipes_ = {Beep(440), Beep(660)};
    // Keeps clips_[i] the rendering of recipes_[i], which the sample comparisons by index rely on.
    for (const SoundRecipe& recipe : recipes_) clips_.push_back(SynthBuffer::Render(recipe));
    ASSERT_TRUE(BakedSounds::Save(path_, clips_, BakedSounds::Fingerprint(recipes_)));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The file as saved, changed by `edit`, with its checksum made right again when `reseal`.
  void Rewrite(const std::function<void(std::string&)>& edit, bool reseal) {
    std::string bytes = sr::test::ReadText(path_);
    // The checksum is the last eight bytes and covers all that comes before it, so it is taken off
    // first and `edit` counts its offsets from the end of the clips. The file must hold at least
    // those eight bytes, or the subtraction wraps round.
    bytes.resize(bytes.size() - sizeof(std::uint64_t));
    edit(bytes);
    std::uint64_t checksum = sr::Fingerprint(bytes.data(), bytes.size());
    // A complement differs from its number in every bit, so this checksum is wrong whatever `edit`
    // did.
    if (!reseal) checksum = ~checksum;
    bytes.append(reinterpret_cast<const char*>(&checksum), sizeof checksum);
    sr::test::WriteText(path_, bytes);
  }
  // Gives "loaded" for a file that was accepted, so a comparison with an expected refusal fails
  // with a readable word.
  std::string Refusal() {
    const auto loaded = BakedSounds::Load(path_, BakedSounds::Fingerprint(recipes_));
    return loaded ? "loaded" : loaded.Message();
  }

  fs::path dir_;
  std::string path_;
  std::vector<SoundRecipe> recipes_;
  std::vector<sr::AudioClip> clips_;
};

TEST_F(BakedSoundsFile, GivesBackTheClipsItWasSavedWith) {
  auto loaded = BakedSounds::Load(path_, BakedSounds::Fingerprint(recipes_));
  ASSERT_TRUE(loaded) << loaded.Message();
  ASSERT_EQ(loaded->size(), 2u);
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    EXPECT_EQ((*loaded)[i].channels, clips_[i].channels);
    EXPECT_EQ((*loaded)[i].samples, clips_[i].samples);
  }
  EXPECT_FALSE(fs::exists(path_ + ".part"));
}

TEST_F(BakedSoundsFile, IsStaleWhenAnyNoteOrThePeakChanges) {
  const std::uint64_t made = BakedSounds::Fingerprint(recipes_);
  // Eight copies of the saved recipes, each changed below in one place only, so a failure's
  // "change" number names the field that the fingerprint missed.
  std::vector<std::vector<SoundRecipe>> others(8, recipes_);
  others[0][1].notes[0].gain = 0.49f;
  others[1][1].notes[0].vibratoDepth = 0.01f;
  others[2][0].peak = 0.7f;
  others[3][0].notes[0].start = 0.001;
  // Dropping a whole recipe has to count too, not just a changed value inside one.
  others[4].pop_back();
  others[5][0].channels = 2;
  others[6][0].loops = true;
  others[7][1].seconds = 0.02;
  for (std::size_t i = 0; i < others.size(); ++i) {
    EXPECT_NE(BakedSounds::Fingerprint(others[i]), made) << "change " << i;
    // The file on disk is still sound here. Only the fingerprint asked for differs, so the refusal
    // has to come from that comparison.
    EXPECT_EQ(BakedSounds::Load(path_, BakedSounds::Fingerprint(others[i])).Message(),
              "was made from other sounds");
  }
}

TEST_F(BakedSoundsFile, RefusesADamagedOrShortFile) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> edit;
    bool reseal;
    const char* refusal;
  };
  // The sum is 20: the clip count lies in bytes 16 to 19 and the first clip's channel count starts
  // at byte 20. So `header - 4` turns the count of 2 into 3, and `header - 2` leaves 18 bytes,
  // which ends the file inside the count itself.
  const std::size_t header = 4 + 4 + 8 + 4;  // magic, format, fingerprint, clip count
  // Only the flipped sample keeps a wrong checksum. The others are resealed, because otherwise the
  // checksum would refuse them before the check each one is aimed at.
  const std::vector<Case> cases = {
      {"a sample flipped", [](std::string& b) { b[b.size() - 3] ^= 0x40; }, false,
       "is damaged (bad checksum)"},
      {"another magic", [](std::string& b) { b[0] = 'X'; }, true, "is not a baked sound file"},
      {"one clip more than it holds", [&](std::string& b) { b[header - 4] = 3; }, true, "is cut short"},
      {"the last clip's samples cut", [](std::string& b) { b.resize(b.size() - 4); }, true, "is cut short"},
      {"bytes after its clips", [](std::string& b) { b.append(4, '\0'); }, true, "has more than its sounds"},
      {"three channels", [&](std::string& b) { b[header] = 3; }, true, "is cut short"},
      {"only a header", [&](std::string& b) { b.resize(header - 2); }, true, "is cut short"},
  };
  const std::string saved = sr::test::ReadText(path_);
  for (const Case& c : cases) {
    // Rewrite edits whatever is on disk, so the good file is put back first, or each case would
    // carry the damage of those before it.
    sr::test::WriteText(path_, saved);
    Rewrite(c.edit, c.reseal);
    EXPECT_EQ(Refusal(), c.refusal) << c.what;
  }
  // For a file that is gone, only the failure to load is required, not its wording.
  fs::remove(path_);
  EXPECT_NE(Refusal(), "loaded");
}

// Each frame's sounds of two makers: the same sounds there, with the same samples.
void ExpectSameFrames(SoundMaker& made, SoundMaker& other, int frames, const std::string& what) {
  // Frame 0 compares what the makers hold before any MakeSomeMore, so `frames` calls give `frames
  // + 1` comparisons. Both makers must come in at the same point, as they are stepped together.
  for (int frame = 0; frame <= frames; ++frame) {
    if (frame > 0) {
      made.MakeSomeMore();
      other.MakeSomeMore();
    }
    for (int i = 0; i < static_cast<int>(Sound::Count); ++i) {
      const auto& a = made.Clip(static_cast<Sound>(i));
      const auto& b = other.Clip(static_cast<Sound>(i));
      // Once this holds, a non-null `a` means `b` can be dereferenced as well. A failure here
      // leaves this helper only, and the calling test goes on.
      ASSERT_EQ(a != nullptr, b != nullptr) << what << ": sound " << i << " on frame " << frame;
      if (a) {
        ASSERT_TRUE(a->samples == b->samples) << what << ": sound " << i << " on frame " << frame;
      }
    }
  }
}

// The bake is made anew for each test, so a test may overwrite the files in dir_ without touching
// another's.
class SoundMakerFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = sr::test::MakeTempDir("sound_maker_");
    ASSERT_TRUE(SoundMaker::Bake(dir_.string()));
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(SoundMakerFrames, ReadOrMadeTheSoundsComeOnTheSameFrames) {
  SoundMaker made("");
  SoundMaker read(dir_.string());
  // Made at once: every effect before the first frame, the title's loop on the 8th, the race's on the 16th.
  for (int i = 0; i < static_cast<int>(Sound::TitleMusic); ++i)
    EXPECT_NE(made.Clip(static_cast<Sound>(i)), nullptr);
  for (int frame = 1; frame <= 16; ++frame) {
    // The call that makes the last bar already returns false: calls 1 to 15 give true, the 16th
    // false.
    EXPECT_EQ(made.MakeSomeMore(), frame < 16) << frame;
    EXPECT_EQ(made.Clip(Sound::TitleMusic) != nullptr, frame >= 8) << frame;
    EXPECT_EQ(made.Clip(Sound::RaceMusic) != nullptr, frame >= 16) << frame;
  }
  // `made` has been run to its end by now, so the comparison from frame 0 needs a fresh maker.
  SoundMaker again("");
  ExpectSameFrames(again, read, 17, "read");
}

TEST_F(SoundMakerFrames, AStaleOrDamagedFileIsMadeInstead) {
  // The race's loop where the title's should be, and the effects damaged: neither is taken.
  fs::copy_file(dir_ / SoundMaker::kRaceMusicFile, dir_ / SoundMaker::kTitleMusicFile,
                fs::copy_options::overwrite_existing);
  std::string effects = sr::test::ReadText(dir_ / SoundMaker::kEffectsFile);
  // One bit is flipped and the checksum left as it was, so the two no longer agree.
  effects[effects.size() / 2] ^= 0x10;
  sr::test::WriteText(dir_ / SoundMaker::kEffectsFile, effects);
  SoundMaker made("");
  SoundMaker read(dir_.string());
  // Seven frames stop just short of the 8th, when the title's loop comes. From there on only the
  // finished samples are compared, not the frame they arrive on.
  ExpectSameFrames(made, read, 7, "before the title's loop is due");
  while (read.MakeSomeMore()) {
  }
  while (made.MakeSomeMore()) {
  }
  for (const Sound loop : {Sound::TitleMusic, Sound::RaceMusic}) {
    ASSERT_NE(read.Clip(loop), nullptr);
    EXPECT_TRUE(read.Clip(loop)->samples == made.Clip(loop)->samples);
  }
}

TEST_F(SoundMakerFrames, AnEffectsFileShortOfAnEffectIsMadeInstead) {
  // Made from the game's own effects, so not stale, but one short of them: none of it is taken.
  std::vector<SoundRecipe> recipes;
  for (int i = 0; i < SoundEffects::kCount; ++i)
    recipes.push_back(SoundEffects::Recipe(static_cast<Sound>(i)));
  std::vector<sr::AudioClip> clips;
  // Stops one before the end, while the fingerprint below is taken from the full list. It
  // therefore matches, and only the number of clips gives the file away.
  for (int i = 0; i + 1 < SoundEffects::kCount; ++i) clips.push_back(SynthBuffer::Render(recipes[i]));
  ASSERT_TRUE(BakedSounds::Save((dir_ / SoundMaker::kEffectsFile).string(), clips,
                                BakedSounds::Fingerprint(recipes)));
  SoundMaker made("");
  SoundMaker read(dir_.string());
  ExpectSameFrames(made, read, 1, "short effects");
}

TEST(SoundMakerAfterFirstFrame, MakesNothingDuringTheFirstFrameThenEverythingOnce) {
  SoundMaker later("", SoundMaker::Making::AfterFirstFrame);
  SoundMaker atOnce("");
  for (int i = 0; i < static_cast<int>(Sound::Count); ++i)
    EXPECT_EQ(later.Clip(static_cast<Sound>(i)), nullptr);
  // True although nothing was made: the result says that work is left, not that some was done.
  EXPECT_TRUE(later.MakeSomeMore());
  for (int i = 0; i < static_cast<int>(Sound::Count); ++i)
    EXPECT_EQ(later.Clip(static_cast<Sound>(i)), nullptr);
  // Starts at 1 for the call above. The loop does not count the last call, which returns false but
  // still makes a bar, hence the `frames + 1` below. With fifteen effects and two loops of eight
  // bars that is 1 + 15 + 16 = 32 calls.
  int frames = 1;
  while (later.MakeSomeMore()) ++frames;
  while (atOnce.MakeSomeMore()) {
  }
  // The first frame, an effect a frame, then the loops a bar a frame.
  EXPECT_EQ(frames + 1, 1 + static_cast<int>(Sound::TitleMusic) + 2 * MusicComposer::kBars);
  for (int i = 0; i < static_cast<int>(Sound::Count); ++i) {
    ASSERT_NE(later.Clip(static_cast<Sound>(i)), nullptr) << i;
    // Putting the work off may change when a sound appears, but not one of its samples.
    EXPECT_TRUE(later.Clip(static_cast<Sound>(i))->samples == atOnce.Clip(static_cast<Sound>(i))->samples)
        << i;
  }
}

}  // namespace
