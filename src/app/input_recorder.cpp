#include "app/input_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace sr {

namespace {
const char* PhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Stationary:
      return "stationary";
    case TouchPhase::Ended:
      return "ended";
    case TouchPhase::Cancelled:
      return "cancelled";
  }
  return "began";
}
}  // namespace

InputRecorder::InputRecorder(const std::string& path)
    : path_(path), out_(path, std::ios::out | std::ios::trunc) {
  if (!out_) return;
  out_ << "# recorded input: replay with --script and the same --seed and --fps\n";
  // A device that takes nothing (/dev/full) is found out here, before the run starts.
  Flush();
}

bool InputRecorder::Flush() {
  errno = 0;
  out_.flush();
  if (out_ || !writeError_.empty()) return false;
  writeError_ = errno ? std::strerror(errno) : "the write failed";
  return true;
}

void InputRecorder::BeforeFrame(Engine& engine, double frameTime, float dt, bool recordFrameTime) {
  if (!out_) return;
  lastFrameTime_ = frameTime;
  char line[160];
  // Nine decimals keep the rounding well inside the player's tolerance, so each line lands on its frame.
  if (recordFrameTime) {
    std::snprintf(line, sizeof line, "%.9f dt %.9f\n", frameTime, static_cast<double>(dt));
    out_ << line;
  }
  const Input& input = engine.GetInput();
  for (const Touch& t : input.QueuedTouches()) {
    std::snprintf(line, sizeof line, "%.9f touch %s %d %.3f %.3f\n", frameTime, PhaseName(t.phase),
                  t.fingerId, static_cast<double>(t.position.x), static_cast<double>(t.position.y));
    out_ << line;
  }
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    if (!input.IsKeyQueued(static_cast<Key>(k))) continue;
    std::snprintf(line, sizeof line, "%.9f key %s\n", frameTime, KeyName(static_cast<Key>(k)).c_str());
    out_ << line;
  }
  // Said at once, so the player knows before the run ends; the run's exit status says it again.
  if (Flush()) Log::Warning(path_ + ": cannot write the recording: " + writeError_);
}

void InputRecorder::Finish() {
  if (!out_) return;
  char line[64];
  // The same rounding as the frame's own lines, so the quit lands on that frame.
  std::snprintf(line, sizeof line, "%.9f quit\n", lastFrameTime_);
  out_ << line;
  if (Flush()) Log::Warning(path_ + ": cannot write the recording: " + writeError_);
}

}  // namespace sr
