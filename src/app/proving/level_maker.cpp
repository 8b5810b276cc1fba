/*
 * Draws layouts from seeds derived from the level's seed until one passes or the tries run out.
 * Make puts each through the builder's problems, then the changes of rail its rails force, then
 * the validator's proof. A failure at any step adds one line to the dropped list, which WhyNot
 * joins into a single message.
 */
#include "app/proving/level_maker.h"

#include <array>

#include "app/proving/difficulty_rules.h"
#include "app/proving/swipe_graph.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_generator.h"

namespace sr {

namespace {

// SplitMix64's finaliser: integer arithmetic, the same on every platform.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

int LevelMaker::ForcedChanges(const Layout& layout) {
  std::array<SwipeGraph::Rail, 3> rails;
  for (size_t r = 0; r < rails.size(); ++r) {
    rails[r].endZ = layout.rails[r].end;
    // The graph takes a gap as its two ends: one at z 40 with length 6 becomes 40 to 46.
    for (const Layout::Gap& gap : layout.rails[r].gaps) rails[r].gaps.push_back({gap.z, gap.z + gap.length});
  }
  const SwipeGraph graph(rails, layout.finish, Layout::kMiddle, 0.0);
  // -1 when the graph has no stretch to start from.
  return graph.StartStretch() < 0 ? -1 : graph.FewestChanges(graph.StartStretch(), graph.StartZ());
}

std::string LevelMaker::Made::WhyNot() const {
  if (ok) return "";
  std::string text = "no fair level in " + std::to_string(tries) + (tries == 1 ? " try" : " tries");
  for (size_t i = 0; i < dropped.size(); ++i) text += (i ? "; " : ": ") + dropped[i];
  return text;
}

// Setting the lowest bit makes the count odd without lowering it: 2 becomes 3, and 3 stays 3.
int LevelMaker::ChangesFor(int difficulty) { return DifficultyRules::FewestSwipesAskedFor(difficulty) | 1; }

uint64_t LevelMaker::TrySeed(uint64_t seed, int attempt) {
  // Each value is mixed in before the next. With a plain XOR, version 3 with try 2 would give the
  // same seed as version 2 with try 3.
  return Mix(Mix(Mix(seed) ^ static_cast<uint64_t>(LevelGenerator::kVersion)) ^
             static_cast<uint64_t>(attempt));
}

LevelMaker::Made LevelMaker::Make(const CommandLine& options, uint64_t seed, int difficulty, int buildIndex,
                                  const std::string& file, const std::string& caption) {
  Made made;
  LevelValidator validator(options);
  const int asked = DifficultyRules::FewestSwipesAskedFor(difficulty);
  for (int attempt = 0; attempt < kMostTries && !made.ok; ++attempt) {
    ++made.tries;
    const std::string tryName = "try " + std::to_string(attempt + 1) + ": ";
    Layout layout = LevelGenerator::Write(TrySeed(seed, attempt), {difficulty, ChangesFor(difficulty)});
    layout.number = buildIndex;
    layout.caption = caption;
    // The cheap checks first: the rules of a layout, and the swipes its rails force.
    LevelBuilder::Built built = LevelBuilder::Build(layout, file);
    if (!built.problems.empty()) {
      made.dropped.push_back(tryName + built.problems.front());
      continue;
    }
    // With 3 asked for, a layout that forces 2 is dropped here without being raced.
    if (const int forced = ForcedChanges(layout); forced < asked) {
      made.dropped.push_back(tryName + "the rails force " + std::to_string(forced) + " changes of rail, " +
                             std::to_string(asked) + " asked for");
      continue;
    }
    // Only a layout that passed both checks above gets here, so the report is that of the last one
    // raced, not of one dropped earlier.
    made.report = validator.Prove({buildIndex, difficulty, file, built.scene});
    if (made.report.problems.empty()) {
      made.ok = true;
      made.scene = std::move(built.scene);
    } else {
      std::string problems;
      for (const std::string& problem : made.report.problems)
        problems += (problems.empty() ? "" : ", ") + problem;
      made.dropped.push_back(tryName + problems);
    }
  }
  return made;
}

}  // namespace sr
