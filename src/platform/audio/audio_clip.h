#pragma once
#include <cstddef>
#include <vector>

namespace sr {

// A sound held in memory at the mixer's rate: interleaved float samples in -1..1, mono or stereo.
struct AudioClip {
  std::vector<float> samples;
  int channels = 1;

  std::size_t Frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
};

}  // namespace sr
