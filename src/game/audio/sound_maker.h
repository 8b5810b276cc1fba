#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "game/audio/music_composer.h"
#include "game/audio/sound.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/status.h"

// Where the game's sounds come from, so that no frame waits for them: read from the files the build baked
// them into (tools/bake_sounds.cpp), or made here where there are none or they are stale. Read, the effects
// are there from the start, and each music loop comes in on the frame it always has, when its last bar
// would have been written, one a frame from the first (the title's on the 8th, the race's on the 16th).
// Made at once (the desktop without its baked files), the effects are made before the first frame and the
// loops a bar a frame: a run's sound is the same to the sample whether it was read or made. Made after the
// first frame (the browser: as files the sounds would be megabytes more to download), nothing is made
// during the first frame; then an effect a frame, and the loops a bar a frame.
class SoundMaker {
 public:
  // The parts a folder of baked sounds holds.
  static constexpr const char* kEffectsFile = "effects.sounds";
  static constexpr const char* kTitleMusicFile = "title_music.sounds";
  static constexpr const char* kRaceMusicFile = "race_music.sounds";

  enum class Making { AtOnce, AfterFirstFrame };

  // `bakedFolder`: where the build left its sounds; empty for none. `making`: how what is not read is made.
  explicit SoundMaker(const std::string& bakedFolder, Making making = Making::AtOnce);
  // The process's, from the build's folder: made once, for every engine after the first (a validation
  // run, a test) too.
  static SoundMaker& Shared();

  // The sound once it is there, else null.
  const std::shared_ptr<const sr::AudioClip>& Clip(Sound sound) const {
    return clips_[static_cast<std::size_t>(sound)];
  }
  // A frame's share of the work; true while a sound is still missing.
  bool MakeSomeMore();

  // Renders every part into `folder`, as the build does.
  static sr::Status Bake(const std::string& folder);

 private:
  struct Loop {
    Sound sound;
    std::string file;  // empty: written here
    std::optional<MusicComposer> composer;
    int bars = 0;  // written, or read: would have been written
  };

  void Read(const std::string& bakedFolder);
  void Put(Sound sound, sr::AudioClip clip);
  // Moves the loop at the head on by a bar; `mayWork`: this frame may still write one.
  void AdvanceLoop(bool mayWork);

  void MakeEffect();

  std::array<std::shared_ptr<const sr::AudioClip>, static_cast<std::size_t>(Sound::Count)> clips_{};
  Making making_;
  int nextEffect_ = 0;  // the next to make; all of them when read
  std::array<Loop, 2> loops_;
  std::size_t nextLoop_ = 0;
  int frames_ = 0;
};
