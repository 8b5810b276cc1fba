// Bakes the text's distance-field atlas at build time, so the game reads it instead of baking it at every
// start (a quarter of a second in a phone's browser).
//   bake_font_atlas OUT [REGULAR BOLD]   (the default family's fonts when none are named)
#include <filesystem>
#include <iostream>
#include <string>

#include "render/font.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::cerr << "usage: bake_font_atlas OUT [REGULAR BOLD]\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string regular = argc == 4 ? argv[2] : sr::Font::kDefaultRegular;
  const std::string bold = argc == 4 ? argv[3] : sr::Font::kDefaultBold;
  auto font = sr::Font::Load(regular, bold);
  if (!font) {
    std::cerr << "bake_font_atlas: " << font.Message() << "\n";
    return 1;
  }
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  if (const sr::Status saved = font.Value()->SaveBaked(out.string()); !saved) {
    std::cerr << "bake_font_atlas: " << saved.Message() << "\n";
    return 1;
  }
  return 0;
}
