#pragma once
#include <cstdint>

namespace sr {

class PrefsStore;

// The levels past the designed ones: once the last designed level has been won ("Finished"), ENDLESS plays
// generated levels numbered from the one after it (21 in a build of 20), each the build scene of its number.
// A number names one level on every device: it is the seed, and the generator's version is mixed in where
// the seed is used. They grow harder from the middle of the designed ones up to the hardest, and stay there.
// Their progress is kept apart from the designed cycle's ("currentLevel", "Finished"), under kPrefsKey.
class EndlessLevels {
 public:
  static constexpr const char* kPrefsKey = "endlessLevel";
  static constexpr int kFirstDifficulty = 10;
  static constexpr int kTopDifficulty = 20;

  static int First(int levelCount) { return levelCount + 1; }
  static bool IsEndless(int level, int levelCount);
  // 10 for the first, one more for each after it, 20 from the eleventh on.
  static int Difficulty(int level, int levelCount);
  static uint64_t Seed(int level) { return static_cast<uint64_t>(level); }
  // ENDLESS is offered once the designed levels have all been won.
  static bool Unlocked(const PrefsStore* prefs);
  // The endless level to play: the first when none is stored; one stored outside the endless numbers (a
  // hand-edited file) also gives the first, with a warning.
  static int Stored(const PrefsStore* prefs, int levelCount);
  // Keeps the level after `level` as the one to play next.
  static void StoreAfter(PrefsStore* prefs, int level);
};

}  // namespace sr
