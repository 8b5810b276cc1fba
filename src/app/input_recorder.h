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
  bool IsOpen() const { return out_.is_open(); }
  // Before a frame of `dt` seconds that runs at game time `frameTime`.
  void BeforeFrame(Engine& engine, double frameTime, float dt, bool recordFrameTime);

 private:
  std::ofstream out_;
};

}  // namespace sr
