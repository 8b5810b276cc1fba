/*
 * Moves finished clips from the SoundMaker into one mixer and keeps their ids; -1 marks a sound
 * still awaited, so none is added twice.
 */
#include "game/audio/sound_bank.h"

#include "game/audio/sound_maker.h"
#include "platform/audio/mixer.h"

SoundBank::SoundBank() : SoundBank(SoundMaker::Shared()) {}

SoundBank::SoundBank(SoundMaker& maker) : maker_(maker) { clips_.fill(-1); }

void SoundBank::Build(sr::Mixer& mixer) {
  mixer_ = &mixer;
  TakeWhatIsThere();
}

bool SoundBank::BuildSomeMore() {
  // Before Build there is no mixer to fill, so nothing is made.
  if (!mixer_) return false;
  maker_.MakeSomeMore();
  TakeWhatIsThere();
  for (const int clip : clips_)
    if (clip < 0) return true;
  return false;
}

void SoundBank::TakeWhatIsThere() {
  for (std::size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i] < 0 && maker_.Clip(static_cast<Sound>(i)))
      clips_[i] = mixer_->AddClip(maker_.Clip(static_cast<Sound>(i)));
}
