#pragma once
#include <cstdint>

#include "game/levels/layout.h"

namespace sr {

// Writes a level's layout from a seed: a route of rail changes the rails force (each rail the route leaves
// breaks soon after, and the rails off the route break once a stretch, so no rail carries a rider past a
// change), pickups and walls along the way so that something comes up every few seconds, and rivals that
// race. The layout keeps LevelRules by construction: every item is added only where the rules take it.
// Nothing here says the level can be won, or is fair: that is for a race of it to show.
//
// Deterministic everywhere: integer draws from the engine's PCG32 and plain arithmetic, every number rounded
// to the decimals a layout file shows, so one seed gives one layout on the desktop and in the browser.
class LevelGenerator {
 public:
  // Part of every generated level's seed: a change to what this writes is a new version, so that a number
  // never names two different levels on two copies of the game.
  static constexpr int kVersion = 1;

  struct Ask {
    int difficulty = 1;  // as a designed level's number: 1 easy, 20 the hardest
    int changes = 1;     // the changes of rail the route takes (odd: the middle rail ends before the finish)
  };
  static Layout Write(uint64_t seed, const Ask& ask);
};

}  // namespace sr
