#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/audio/synth_buffer.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/status.h"

// Sounds rendered once at build time (tools/bake_sounds.cpp) into a file the game reads instead of making
// them at start-up. A file carries the fingerprint of what it was made from: every note of its recipes and
// a short sound rendered by the synthesiser that reads it, so that one made from other notes or by another
// build's synthesiser is stale, and the game makes the sounds itself.
class BakedSounds {
 public:
  static std::uint64_t Fingerprint(const std::vector<SoundRecipe>& recipes);
  // The file is replaced only when whole.
  static sr::Status Save(const std::string& path, const std::vector<sr::AudioClip>& clips,
                         std::uint64_t fingerprint);
  // Refused (with why, after the path) when missing, damaged, or made from anything but `fingerprint`.
  static sr::Result<std::vector<sr::AudioClip>> Load(const std::string& path, std::uint64_t fingerprint);
};
