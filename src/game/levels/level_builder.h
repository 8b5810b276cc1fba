#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "game/levels/layout.h"

namespace sr {

// Turns level layouts into level scenes, the same bytes for the same layout on every platform (the numbers
// come from PortableMath, RailShape and DecimalNumber, never from the C library's sine or float printing).
// Nothing is computed from a layout until its numbers are within the game's limits (LevelRules), and the
// rails built are checked as the game's loader checks them.
class LevelBuilder {
 public:
  struct Built {
    std::string scene;                  // the scene file's text; empty when there are problems
    std::vector<std::string> problems;  // each "FILE: ITEM: what is wrong"
  };
  // `file` names the layout in the problems.
  static Built Build(const Layout& layout, const std::string& file);

  // Every levelN.json of `layouts` in level order, checked together (numbered 1, 2, ... without holes),
  // then, only when all are good, their scenes written to `assets`/scenes/levelN.json and the build list
  // (the boot scene, then every level) to `assets`/build.json.
  struct Made {
    std::vector<std::string> written;   // the files written, relative to `assets`
    std::vector<std::string> problems;  // why nothing (or not everything) was written
    // 0 when written, 1 when a layout is refused, 2 when a file cannot be read or written.
    int status = 0;
  };
  static Made MakeLevels(const std::filesystem::path& layouts, const std::filesystem::path& assets);
};

}  // namespace sr
