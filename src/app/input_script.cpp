/*
 * Turns timed script text into ScriptCommand records and plays them into the engine's input queue.
 * Loading hands the file's text to the parser, which refuses the whole script at the first bad
 * line. The player walks the commands with one index, next_, which moves only in BeforeFrame; the
 * quit and frame time queries look ahead from it and use nothing up. That scheme relies on the
 * parser letting no time go backwards. Touches begun by a tap, swipe or press are ended through
 * followUps_, one BeforeFrame call later.
 */
#include "app/input_script.h"

#include <cmath>
#include <sstream>

#include "app/number_text.h"
#include "platform/io/file_reader.h"
#include "platform/io/load_limits.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace sr {

namespace {
// A line is due at a frame that runs to its time, give or take the rounding of its nine decimals.
constexpr double kDueSlack = 1e-9;

std::string FormatSeconds(double seconds) {
  std::ostringstream text;
  text << seconds;
  return text.str();
}
}  // namespace

// Works line by line: cut the comment, split on white space, then read word 0 as the time and word
// 1 as the command. Blank lines yield no command, and an empty text gives an empty list.
Result<std::vector<ScriptCommand>> ParseInputScript(const std::string& text, const std::string& file) {
  std::vector<ScriptCommand> out;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  double lastTime = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      return Status::Error(file + ":" + std::to_string(lineNo) + ": " + why);
    };
    ScriptCommand c;
    c.line = lineNo;
    if (!ParseFiniteNumber(w[0], c.time) || c.time < 0)
      return fail("expected a time in seconds, got \"" + w[0] + "\"");
    if (c.time < lastTime) return fail("times must not go backwards");
    lastTime = c.time;
    if (w.size() < 2) return fail("expected a command after the time");
    const std::string& cmd = w[1];
    // Reads words i and i + 1 as a point; the size test comes first so that neither index runs
    // past the end. For "3.5 tap 100 200", words 2 and 3 give (100, 200).
    auto point = [&](size_t i, glm::vec2& p) {
      double x, y;
      if (w.size() <= i + 1 || !ParseFiniteNumber(w[i], x) || !ParseFiniteNumber(w[i + 1], y)) return false;
      p = glm::vec2(static_cast<float>(x), static_cast<float>(y));
      return true;
    };
    if (cmd == "tap") {
      c.kind = ScriptCommand::Kind::Tap;
      if (w.size() != 4 || !point(2, c.position)) return fail("usage: TIME tap X Y");
    } else if (cmd == "swipe") {
      c.kind = ScriptCommand::Kind::Swipe;
      if (w.size() != 3) return fail("usage: TIME swipe left|right|up|down");
      if (w[2] == "left")
        c.direction = {-1, 0};
      else if (w[2] == "right")
        c.direction = {1, 0};
      else if (w[2] == "up")
        c.direction = {0, 1};
      else if (w[2] == "down")
        c.direction = {0, -1};
      else
        return fail("unknown swipe direction \"" + w[2] + "\"");
    } else if (cmd == "touch") {
      c.kind = ScriptCommand::Kind::Touch;
      if (w.size() != 6) return fail("usage: TIME touch began|moved|stationary|ended|cancelled ID X Y");
      static const std::pair<const char*, TouchPhase> phases[] = {{"began", TouchPhase::Began},
                                                                  {"moved", TouchPhase::Moved},
                                                                  {"stationary", TouchPhase::Stationary},
                                                                  {"ended", TouchPhase::Ended},
                                                                  {"cancelled", TouchPhase::Cancelled}};
      bool found = false;
      for (auto& [n, p] : phases)
        if (w[2] == n) {
          c.phase = p;
          found = true;
        }
      if (!found) return fail("unknown touch phase \"" + w[2] + "\"");
      double id;
      // The range is tested before the cast, since converting a double that does not fit an int is
      // undefined. An id of 2 passes; 2.5 becomes 2 in the cast, differs from itself and is
      // refused.
      if (!ParseFiniteNumber(w[3], id) || id < 0 || id > 100 || id != static_cast<int>(id))
        return fail("bad touch id");
      c.fingerId = static_cast<int>(id);
      if (!point(4, c.position)) return fail("bad touch position");
    } else if (cmd == "key") {
      c.kind = ScriptCommand::Kind::Key;
      if (w.size() != 3 || !KeyFromName(w[2], c.key))
        return fail("usage: TIME key NAME (A, S, W, D, LEFT, RIGHT ...)");
    } else if (cmd == "press") {
      c.kind = ScriptCommand::Kind::Press;
      if (w.size() != 3) return fail("usage: TIME press BUTTON");
      // A single word, so a button whose name holds a space or a '#' cannot be pressed by a
      // script.
      c.name = w[2];
    } else if (cmd == "dt") {
      c.kind = ScriptCommand::Kind::FrameTime;
      double dt = 0;
      if (w.size() != 3 || !ParseFiniteNumber(w[2], dt)) return fail("usage: TIME dt SECONDS");
      // Refused rather than clamped: a replay that ran other frames than the script says would be another
      // race. A frame time that rounds to nothing would never move the clock on, --seconds included.
      if (dt < kMinScriptFrameSeconds || dt > kMaxScriptFrameSeconds)
        return fail("a frame time is from " + FormatSeconds(kMinScriptFrameSeconds) + " to " +
                    FormatSeconds(kMaxScriptFrameSeconds) + " seconds, not " + w[2]);
      c.dt = static_cast<float>(dt);
    } else if (cmd == "quit") {
      c.kind = ScriptCommand::Kind::Quit;
      if (w.size() != 2) return fail("usage: TIME quit");
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
    out.push_back(c);
  }
  return out;
}

Result<std::vector<ScriptCommand>> LoadInputScript(const std::string& path) {
  const Result<std::string> file = FileReader::Read(path, load_limits::kMaxScriptFileBytes);
  if (!file) return Status::Error(path + ": cannot open the script: it " + file.Message());
  return ParseInputScript(file.Value(), path);
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

namespace {

// The first active button entity with this name below `e`, in hierarchy order. A walk rather than FindAll:
// the autoplay pilot looks for its buttons every frame, and a frame must not allocate.
const Entity* FindActiveButton(const Entity& e, const std::string& name) {
  if (!e.ActiveSelf()) return nullptr;
  if (e.Name() == name)
    for (const auto& c : e.Components())
      if (auto* b = dynamic_cast<Button*>(c.get());
          b && b->IsActiveAndEnabled() && e.GetComponent<RectTransform>())
        return &e;
  // Also reached when the name matched but no enabled Button with a RectTransform was there, so a
  // namesake deeper down can still be found.
  for (const Entity* child : e.Children())
    if (const Entity* found = FindActiveButton(*child, name)) return found;
  return nullptr;
}

}  // namespace

// `out` is written only on success. The loaded scenes are searched in their order, then the
// persistent scene, and the first match wins when names repeat.
bool ScriptPlayer::ButtonCentre(Engine& engine, const std::string& name, glm::vec2& out) {
  auto search = [&](const Scene& scene) {
    for (const Entity* root : scene.Roots())
      if (const Entity* found = FindActiveButton(*root, name)) {
        out = found->GetComponent<RectTransform>()->ScreenRect().Center();
        return true;
      }
    return false;
  };
  for (const auto& scene : engine.Scenes())
    if (search(*scene)) return true;
  return search(engine.PersistentScene());
}

bool ScriptPlayer::QuitDue(double now) const {
  if (quit_) return true;
  // Scans without moving next_, so a quit is noticed before BeforeFrame gets to it, and stops at
  // the first command that is not yet due.
  for (size_t i = next_; i < commands_.size() && commands_[i].time <= now + kDueSlack; ++i)
    if (commands_[i].kind == ScriptCommand::Kind::Quit) return true;
  return false;
}

// A dt line is stamped with the time its frame ends. At time 2.0, "2.02 dt 0.02" matches because
// 2.0 + 0.02 is 2.02; "2.05 dt 0.02" does not, as that frame starts at 2.03. `dt` is left
// untouched when the result is false.
bool ScriptPlayer::RecordedFrameTime(double time, float& dt) const {
  // The look-ahead of one second equals kMaxScriptFrameSeconds; raising that limit alone would
  // leave longer frames unfound.
  for (size_t i = next_; i < commands_.size() && commands_[i].time <= time + 1.0 + kDueSlack; ++i) {
    const ScriptCommand& c = commands_[i];
    if (c.kind == ScriptCommand::Kind::FrameTime && c.time > time + kDueSlack) {
      // The frame ending at c.time starts now only if it is the very next one.
      if (std::abs(c.time - (time + c.dt)) < 1e-6) {
        dt = c.dt;
        return true;
      }
      return false;
    }
  }
  return false;
}

void ScriptPlayer::BeforeFrame(Engine& engine, double frameTime) {
  Input& input = engine.GetInput();
  // Ends left by the previous call go in before new input, so a tap spans two frames and a new
  // touch by finger 0 comes after the end of its last one.
  for (const Touch& t : followUps_) input.QueueTouch(t);
  followUps_.clear();
  glm::vec2 centre = input.ScreenSize() * 0.5f;
  // A long frame plays all the lines that fell due within it, in file order. next_ moves on before
  // the command runs, so none is played twice.
  while (next_ < commands_.size() && commands_[next_].time <= frameTime + kDueSlack) {
    const ScriptCommand& c = commands_[next_++];
    switch (c.kind) {
      case ScriptCommand::Kind::Tap:
        input.QueueTouch({0, c.position, TouchPhase::Began});
        followUps_.push_back({0, c.position, TouchPhase::Ended});
        break;
      case ScriptCommand::Kind::Swipe:
        input.QueueTouch({0, centre, TouchPhase::Began});
        // With the centre at (400, 300), a left swipe ends at (200, 300). The end waits for the
        // next frame like that of a tap.
        followUps_.push_back({0, centre + c.direction * 200.0f, TouchPhase::Ended});
        break;
      case ScriptCommand::Kind::Touch:
        input.QueueTouch({c.fingerId, c.position, c.phase});
        break;
      case ScriptCommand::Kind::Key:
        input.QueueKeyDown(c.key);
        break;
      case ScriptCommand::Kind::Press: {
        glm::vec2 p;
        // The button is looked up when the press falls due, not when the script loads. If it is
        // not active then, the press is dropped with a warning and not tried again.
        if (!ButtonCentre(engine, c.name, p)) {
          Log::Warning("script line " + std::to_string(c.line) + ": no active button \"" + c.name +
                       "\" to press");
          break;
        }
        input.QueueTouch({0, p, TouchPhase::Began});
        followUps_.push_back({0, p, TouchPhase::Ended});
        break;
      }
      case ScriptCommand::Kind::Quit:
        quit_ = true;
        break;
      case ScriptCommand::Kind::FrameTime:
        break;  // read by the frame loop before the frame
    }
  }
}

}  // namespace sr
