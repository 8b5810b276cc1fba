#pragma once
#include <deque>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/status.h"
#include "platform/input/input.h"

namespace sr {

class Engine;

// The frame times a script may give (`TIME dt SECONDS`); a windowed run steps and records its frames
// within them.
inline constexpr double kMinScriptFrameSeconds = 0.0001;
inline constexpr double kMaxScriptFrameSeconds = 1.0;

// One line of a timed input script.
struct ScriptCommand {
  enum class Kind { Tap, Swipe, Touch, Key, Press, Quit, FrameTime };
  double time = 0;
  Kind kind = Kind::Tap;
  glm::vec2 position{0.0f};
  glm::vec2 direction{0.0f};  // swipe
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Key key = Key::A;
  std::string name;  // button entity for press
  float dt = 0;      // frame time of a recorded frame
  int line = 0;
};

// Parses a script; a bad line is an error naming the file and the line.
Result<std::vector<ScriptCommand>> ParseInputScript(const std::string& text, const std::string& file);
Result<std::vector<ScriptCommand>> LoadInputScript(const std::string& path);

// Feeds a script's input into the engine, frame by frame, the way a player's fingers would.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptCommand> commands);
  // Before a frame that will run at game time `frameTime`: queue what is due.
  void BeforeFrame(Engine& engine, double frameTime);
  // A quit line has come: one run through, or one due by `now` (a quit at 0 ends a run before its first
  // frame, as a recording of a run that ran none says).
  bool QuitDue(double now) const;
  // A recorded frame time for the frame after `time`, if the script holds one (a windowed recording).
  bool RecordedFrameTime(double time, float& dt) const;
  bool Finished() const { return next_ >= commands_.size() && followUps_.empty(); }

  // The centre of the active button on an entity with this name, in screen pixels.
  static bool ButtonCentre(Engine& engine, const std::string& name, glm::vec2& out);

 private:
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  std::vector<Touch> followUps_;  // touch ends due on the next frame
  bool quit_ = false;
};

}  // namespace sr
