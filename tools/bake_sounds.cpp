// Renders the game's sounds at build time into the files the game reads instead of making them at every
// start (a third of a second's work before the first frame).
//   bake_sounds FOLDER
#include <filesystem>
#include <iostream>

#include "game/audio/sound_maker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bake_sounds FOLDER\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  if (const sr::Status baked = SoundMaker::Bake(argv[1]); !baked) {
    std::cerr << "bake_sounds: " << baked.Message() << "\n";
    return 1;
  }
  return 0;
}
