#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/levels/layout.h"

namespace sr {

// Reads a layout file (docs/layouts.md): its JSON, every member's name and kind, the names of rails,
// delays and themes. What the values mean (their ranges, the rules of a level) is LevelRules'.
class LayoutReader {
 public:
  struct Reading {
    std::optional<Layout> layout;       // none when there are problems
    std::vector<std::string> problems;  // each "FILE: ITEM: what is wrong"
  };
  // `file` names the file in the problems; `number` is the level's, from the file name.
  static Reading Read(const std::string& text, const std::string& file, int number);
};

}  // namespace sr
