/*
 * Fills one clip slot per sound, from baked files or by rendering notes in small steps. The
 * constructor takes in what the folder offers, then repeated calls to MakeSomeMore finish the
 * rest, with nextEffect_ and nextLoop_ marking how far each queue has come. Effects go in enum
 * order and the loops strictly one after the other. Bake writes the same recipes to files, and the
 * fingerprints taken over those recipes decide on reading whether a file still matches.
 */
#include "game/audio/sound_maker.h"

#include <filesystem>
#include <vector>

#include "game/audio/baked_sounds.h"
#include "game/audio/sound_effects.h"
#include "game/audio/synth_buffer.h"

namespace {

// The position in the list is the Sound's value, the order in which Bake saves the clips and Read
// hands them out.
std::vector<SoundRecipe> EffectRecipes() {
  std::vector<SoundRecipe> recipes;
  for (int i = 0; i < SoundEffects::kCount; ++i)
    recipes.push_back(SoundEffects::Recipe(static_cast<Sound>(i)));
  return recipes;
}

MusicComposer ComposerOf(Sound loop) {
  return loop == Sound::TitleMusic ? MusicComposer::Title() : MusicComposer::Race();
}

std::uint64_t LoopFingerprint(Sound loop) { return BakedSounds::Fingerprint({ComposerOf(loop).Recipe()}); }

}  // namespace

SoundMaker::SoundMaker(const std::string& bakedFolder, Making making)
    : making_(making), loops_{Loop{Sound::TitleMusic, {}, {}, 0}, Loop{Sound::RaceMusic, {}, {}, 0}} {
  if (!bakedFolder.empty()) Read(bakedFolder);
  if (making_ == Making::AtOnce)
    while (nextEffect_ < SoundEffects::kCount) MakeEffect();
}

void SoundMaker::Read(const std::string& bakedFolder) {
  const std::filesystem::path folder = bakedFolder;
  // The effects are taken all or none: on a failed load or a wrong count nextEffect_ stays 0 and
  // every one is made here.
  if (auto effects =
          BakedSounds::Load((folder / kEffectsFile).string(), BakedSounds::Fingerprint(EffectRecipes()));
      effects && effects->size() == static_cast<std::size_t>(SoundEffects::kCount)) {
    for (int i = 0; i < SoundEffects::kCount; ++i) Put(static_cast<Sound>(i), std::move((*effects)[i]));
    nextEffect_ = SoundEffects::kCount;
  }
  // A loop's file is read when its turn comes; one that is not there then is written here instead.
  for (Loop& loop : loops_) {
    const std::filesystem::path file =
        folder / (loop.sound == Sound::TitleMusic ? kTitleMusicFile : kRaceMusicFile);
    // With an error code the check does not throw; a path that cannot be examined counts as no
    // file.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) loop.file = file.string();
  }
}

SoundMaker& SoundMaker::Shared() {
#if defined(__EMSCRIPTEN__)
  static SoundMaker maker("", Making::AfterFirstFrame);
#elif defined(STICKRAIL_SOUND_DIR)
  static SoundMaker maker(STICKRAIL_SOUND_DIR);
#else
  static SoundMaker maker("");
#endif
  return maker;
}

void SoundMaker::Put(Sound sound, sr::AudioClip clip) {
  clips_[static_cast<std::size_t>(sound)] = std::make_shared<const sr::AudioClip>(std::move(clip));
}

void SoundMaker::MakeEffect() {
  // The index moves on here, so callers check it against kCount first.
  const Sound effect = static_cast<Sound>(nextEffect_++);
  Put(effect, SynthBuffer::Render(SoundEffects::Recipe(effect)));
}

bool SoundMaker::MakeSomeMore() {
  if (making_ == Making::AtOnce) {
    AdvanceLoop(true);
  } else {
    // Without loop files, frame 1 makes nothing, frame 2 makes effect 0, and the first bar waits
    // until the frame after the last effect.
    const bool firstFrame = ++frames_ == 1;
    const bool worked = nextEffect_ < SoundEffects::kCount && !firstFrame;
    if (worked) MakeEffect();
    AdvanceLoop(!firstFrame && !worked);
  }
  return nextEffect_ < SoundEffects::kCount || nextLoop_ < loops_.size();
}

void SoundMaker::AdvanceLoop(bool mayWork) {
  if (nextLoop_ >= loops_.size()) return;
  Loop& loop = loops_[nextLoop_];
  if (!loop.file.empty()) {
    // Counting bars costs no work, so it ignores mayWork; the file is opened only on call number
    // kBars.
    if (++loop.bars < MusicComposer::kBars) return;
    auto read = BakedSounds::Load(loop.file, LoopFingerprint(loop.sound));
    if (read && read->size() == 1) {
      Put(loop.sound, std::move(read->front()));
      ++nextLoop_;
      return;
    }
    loop.file.clear();  // stale or gone: written here from its first bar
    return;
  }
  if (!mayWork) return;
  // The composer stays in the loop between calls because it carries the bars written so far.
  if (!loop.composer) loop.composer.emplace(ComposerOf(loop.sound));
  if (loop.composer->ComposeBar()) return;
  Put(loop.sound, loop.composer->TakeLoop());
  loop.composer.reset();
  ++nextLoop_;
}

sr::Status SoundMaker::Bake(const std::string& folder) {
  const std::filesystem::path dir = folder;
  std::vector<SoundRecipe> effects = EffectRecipes();
  std::vector<sr::AudioClip> clips;
  for (const SoundRecipe& recipe : effects) clips.push_back(SynthBuffer::Render(recipe));
  if (sr::Status saved =
          BakedSounds::Save((dir / kEffectsFile).string(), clips, BakedSounds::Fingerprint(effects));
      !saved)
    return saved;
  // Each loop gets a file with exactly one clip, as AdvanceLoop expects. The first failed save
  // ends the bake.
  for (const Sound loop : {Sound::TitleMusic, Sound::RaceMusic}) {
    const SoundRecipe recipe = ComposerOf(loop).Recipe();
    const std::string file = (dir / (loop == Sound::TitleMusic ? kTitleMusicFile : kRaceMusicFile)).string();
    if (sr::Status saved =
            BakedSounds::Save(file, {SynthBuffer::Render(recipe)}, BakedSounds::Fingerprint({recipe}));
        !saved)
      return saved;
  }
  return sr::Status::Ok();
}
