/*
 * Turns a recorded run into text and back, and works out where its trolley was at a given moment.
 * ToText and Parse have to stay in step: the first three lines are a fixed header, and after them
 * the `# track ` prefix alone tells samples from input lines. Parse lets through only runs with at
 * least two samples whose times grow, which is what PositionAt needs to find a segment and divide
 * by its length.
 */
#include "game/records/ghost_run.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

bool Finite(float value, float limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

}  // namespace

std::string GhostRun::ToText() const {
  std::string text = "# stickrail ghost\n# version " + std::to_string(kVersion) + "\n";
  char line[160];
  std::snprintf(line, sizeof line, "# level %d layout %016" PRIx64 " time %.3f\n", level, layout, time);
  text += line;
  for (const std::string& input : inputs) text += input + "\n";
  for (const Sample& s : track) {
    // Samples have to lie at least the printed millisecond apart, as Parse refuses a time that
    // does not grow.
    std::snprintf(line, sizeof line, "# track %.3f %.3f %.3f %.3f\n", s.time, s.position.x, s.position.y,
                  s.position.z);
    text += line;
  }
  return text;
}

sr::Result<GhostRun> GhostRun::Parse(const std::string& text, bool& outdated) {
  outdated = false;
  std::istringstream in(text);
  std::string line;
  const auto bad = [](const std::string& why) { return sr::Result<GhostRun>(sr::Status::Error(why)); };
  if (!std::getline(in, line) || line != "# stickrail ghost") return bad("is not a ghost run");
  int version = 0;
  if (!std::getline(in, line) || std::sscanf(line.c_str(), "# version %d", &version) != 1)
    return bad("has no version");
  // Checked before the rest is read, so a file of another format version is reported as outdated
  // and not as broken.
  if (version != kVersion) {
    outdated = true;
    return bad("is version " + std::to_string(version) + " of the ghost format");
  }
  GhostRun run;
  char layout[32] = {};
  int used = 0;
  // `%n` stores how many characters were read; matching it to the line's length refuses trailing
  // text.
  if (!std::getline(in, line) ||
      std::sscanf(line.c_str(), "# level %d layout %16[0-9a-f] time %lf%n", &run.level, layout, &run.time,
                  &used) != 3 ||
      used != static_cast<int>(line.size()) || run.level < 1 || run.level > 10000 ||
      !std::isfinite(run.time) || run.time <= 0 || run.time > 86400)
    return bad("has no level, layout and time");
  run.layout = std::strtoull(layout, nullptr, 16);
  for (int number = 4; std::getline(in, line); ++number) {
    if (line.rfind("# track ", 0) != 0) {
      // The input lines are the script's; the ghost only carries them.
      if (run.inputs.size() >= kMaxSamples) return bad("has too many lines");
      run.inputs.push_back(line);
      continue;
    }
    Sample s{};
    used = 0;
    if (std::sscanf(line.c_str(), "# track %f %f %f %f%n", &s.time, &s.position.x, &s.position.y,
                    &s.position.z, &used) != 4 ||
        used != static_cast<int>(line.size()))
      return bad("line " + std::to_string(number) + " is not a track sample");
    if (!Finite(s.time, 86400.0f) || s.time < 0 || !Finite(s.position.x, kMaxCoordinate) ||
        !Finite(s.position.y, kMaxCoordinate) || !Finite(s.position.z, kMaxCoordinate))
      return bad("line " + std::to_string(number) + " is out of range");
    // Equal times are refused too: PositionAt would divide by zero between them.
    if (!run.track.empty() && s.time <= run.track.back().time)
      return bad("line " + std::to_string(number) + " goes back in time");
    if (run.track.size() >= kMaxSamples) return bad("has too many track samples");
    run.track.push_back(s);
  }
  if (run.track.size() < 2) return bad("has no track");
  return run;
}

glm::vec3 GhostRun::PositionAt(double time) const {
  if (track.empty()) return glm::vec3(0.0f);
  if (time <= track.front().time) return track.front().position;
  if (time >= track.back().time) return track.back().position;
  // Samples come every tenth of a second: the index is found at once, then checked.
  std::size_t i = static_cast<std::size_t>(time / kSampleSeconds);
  // The time lies strictly between the first and last sample here, so there are at least two and
  // `size() - 2` cannot wrap.
  if (i >= track.size() - 1) i = track.size() - 2;
  while (i > 0 && track[i].time > time) --i;
  while (i + 2 < track.size() && track[i + 1].time < time) ++i;
  const Sample& a = track[i];
  const Sample& b = track[i + 1];
  // With samples at 0.2 and 0.3, a time of 0.25 gives 0.5, the point halfway between them.
  const float f = static_cast<float>((time - a.time) / (b.time - a.time));
  return glm::mix(a.position, b.position, glm::clamp(f, 0.0f, 1.0f));
}

std::uint64_t GhostRun::Fingerprint(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;
  // Read as unsigned, since a negative char would be sign-extended and alter the hash's upper
  // bits.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}
