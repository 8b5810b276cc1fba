#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/proving/level_validator.h"
#include "app/session/command_line.h"
#include "game/levels/layout.h"

namespace sr {

// Makes a generated level and proves it fair before anyone plays it: the generator writes a layout for the
// difficulty, the level builder builds it, and the validator races it (the pilot with human limits wins,
// every pickup can be taken, every warning is seen, and the difficulty rules hold). A layout that falls short
// is dropped and the next one tried, up to kMostTries; the same seed gives the same level every time.
class LevelMaker {
 public:
  static constexpr int kMostTries = 8;

  struct Made {
    bool ok = false;
    std::string scene;   // the scene file's text, when ok
    LevelReport report;  // the proof of the level made, or of the last one tried
    int tries = 0;
    std::vector<std::string> dropped;  // why each layout tried before was dropped: "try 1: ..."
    // "no fair level in 8 tries: try 1: ...; try 2: ..." when none was made
    std::string WhyNot() const;
  };

  // The changes of rail a layout's rails force on any win (SwipeGraph's bound), before anything is built.
  static int ForcedChanges(const Layout& layout);
  // The changes of rail the route of a level of this difficulty is laid for.
  static int ChangesFor(int difficulty);
  // The generator's seed of each try: the level's seed, the generator's version and the try, mixed.
  static uint64_t TrySeed(uint64_t seed, int attempt);

  // `options` give the asset folder and the races' frame rate; the level is proved as build scene
  // `buildIndex`, read as the file `file`; its title screen says `caption` ("LEVEL N" when empty).
  static Made Make(const CommandLine& options, uint64_t seed, int difficulty, int buildIndex,
                   const std::string& file, const std::string& caption = "");
};

}  // namespace sr
