#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/status.h"

// A winning run kept to race against: the level, a fingerprint of the level's scene as it was run, the
// race's time, the input as a script (`--scene N --script FILE` replays the run) and where the player's
// trolley was every tenth of a second of the race, on comment lines the script reader skips:
//
//   # stickrail ghost
//   # version 1
//   # level 1 layout 8c2f0d51a7e3b649 time 33.333
//   1.017 press StartButton
//   3.017 swipe left
//   # track 0.000 0.000 0.500 0.000
//   ...
//   34.350 quit
class GhostRun {
 public:
  static constexpr int kVersion = 1;
  static constexpr double kSampleSeconds = 0.1;
  // Beyond what the longest race needs (an hour of samples).
  static constexpr std::size_t kMaxSamples = 36000;
  static constexpr std::size_t kMaxFileBytes = 4u << 20;
  static constexpr float kMaxCoordinate = 20000.0f;

  struct Sample {
    float time;
    glm::vec3 position;
  };

  int level = 0;
  std::uint64_t layout = 0;
  double time = 0;
  std::vector<std::string> inputs;  // script lines, in order
  std::vector<Sample> track;

  std::string ToText() const;
  // The run, or why the text is not one. A run of another version of the game says so with `outdated`.
  static sr::Result<GhostRun> Parse(const std::string& text, bool& outdated);
  // Where the trolley was `time` seconds into the race: between samples in a straight line, held at the
  // ends.
  glm::vec3 PositionAt(double time) const;
  // A fingerprint of a level's scene text.
  static std::uint64_t Fingerprint(const std::string& text);
};
