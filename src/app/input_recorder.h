#pragma once
#include <fstream>
#include <string>

namespace sr {

class Engine;

// Writes the input each frame receives as a script (the --script format), so that playing it back with the
// same seed and frame rate gives the same race. Frame times that differ from the fixed step (a windowed run)
// are written as `TIME dt SECONDS` lines so that the replay steps exactly the same frames.
class InputRecorder {
 public:
  explicit InputRecorder(const std::string& path);
  // The file is open and its first line was written.
  bool IsOpen() const { return out_.is_open() && writeError_.empty(); }
  // Why a write failed (a full disk, a size limit), from then on nothing more is written; empty while all
  // worked.
  const std::string& WriteError() const { return writeError_; }
  // Before a frame of `dt` seconds that runs at game time `frameTime`.
  void BeforeFrame(Engine& engine, double frameTime, float dt, bool recordFrameTime);
  // The closing line, once at the end: the replay quits where the run ended, after its last frame, however
  // the run was ended (its time up, the window closed).
  void Finish();

 private:
  // Flushes what was written so far; true when this is the first write that failed.
  bool Flush();

  std::string path_;
  std::ofstream out_;
  double lastFrameTime_ = 0;  // when the last frame recorded ran; 0 before the first
  std::string writeError_;
};

}  // namespace sr
