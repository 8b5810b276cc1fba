/*
 * Maps key names to keys and back through one table, and turns queued input into the current
 * frame's input.
 */
#include "platform/input/input.h"

#include <array>
#include <cctype>

namespace sr {

namespace {
// Names stand in the order of Key, because both lookups use the enum value as the index.
const std::array<const char*, static_cast<size_t>(Key::Count)>& KeyNames() {
  static const std::array<const char*, static_cast<size_t>(Key::Count)> names = {
      "A",    "B",     "C",  "D",    "E",      "F",     "G",      "H",   "I",         "J",  "K",  "L",
      "M",    "N",     "O",  "P",    "Q",      "R",     "S",      "T",   "U",         "V",  "W",  "X",
      "Y",    "Z",     "0",  "1",    "2",      "3",     "4",      "5",   "6",         "7",  "8",  "9",
      "LEFT", "RIGHT", "UP", "DOWN", "ESCAPE", "SPACE", "RETURN", "TAB", "BACKSPACE", "F1", "F2", "F3",
      "F4",   "F5",    "F6", "F7",   "F8",     "F9",    "F10",    "F11", "F12"};
  return names;
}
}  // namespace

// Case is ignored, and `out` is left untouched when the name is unknown.
bool KeyFromName(const std::string& name, Key& out) {
  std::string upper;
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto& names = KeyNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (upper == names[i]) {
      out = static_cast<Key>(i);
      return true;
    }
  }
  return false;
}

std::string KeyName(Key key) { return KeyNames()[static_cast<size_t>(key)]; }

void Input::BeginFrame() {
  // Swapping lets both vectors keep their storage. Key presses are replaced, so each lasts one
  // frame, while held keys stay as set.
  touches_.swap(queuedTouches_);
  queuedTouches_.clear();
  keysDown_ = queuedKeys_;
  queuedKeys_.reset();
}

}  // namespace sr
