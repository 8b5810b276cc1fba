#include "game/levels/level_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "game/core/game_constants.h"
#include "game/levels/decimal_number.h"
#include "game/levels/level_scene.h"
#include "platform/io/load_limits.h"

namespace sr {

namespace {

// A rival's look-ahead sees a wall about 2 to 10 units ahead; its dodge needs the rail it moves to from a
// little before the wall until well after it, or it lands on a rail that ends under it.
constexpr double kDodgeBefore = 15;
constexpr double kDodgeAfter = 30;
// A rail broken by a gap is laid for at least this long before and after it, and a rail beside it runs
// from kGapEscape before it, so the player who sees the warning has somewhere to go.
constexpr double kGapApart = 20;
constexpr double kGapEscape = 60;
// Walls, pickups and teeters keep this clear of a gap: a racer who comes onto the rail just past a gap
// still meets them, and the validator's ride past a pickup starts and ends on laid rail.
constexpr double kGapClear = 15;
// A rival has at least this much laid rail ahead of its start, or it falls before it is seen racing.
constexpr double kRivalRun = 40;
// An outer rail that ends before the finish ends this far before the middle one at least.
constexpr double kOuterEndsBefore = 60;
// The race standing ranks at most ten path projectors: the main projector's, the player's and the rivals'.
constexpr size_t kFewestRivals = 3, kMostRivals = 8;

// Everything along the track lies where a rail's points may.
constexpr double kFarthest = load_limits::kMaxRailCoordinate;
// The largest number a scene's field holds.
constexpr double kLargest = load_limits::kMaxFieldNumber;
// Each hill and bump is worked out at every point of every rail: past a hundred they only cost time.
constexpr size_t kMostGroundShapes = 100;
// Each track object instances a prefab of up to a few dozen entities (a wall is 13), and a scene load
// creates at most kMaxEntitiesPerLoad.
constexpr size_t kMostTrackObjects = load_limits::kMaxEntitiesPerLoad / 50;
// Control points are written to the centimetre: a tenth of a unit keeps neighbours apart.
constexpr double kFinestSpacing = 0.1;
// A wave shorter than a unit is no hill; this and the phase's range keep the sine's angle where it is
// exact on every platform.
constexpr double kShortestWave = 1;
constexpr double kWidestPhase = 1000;

constexpr LevelRules::Range Distance{0, false, kFarthest};  // above 0
constexpr LevelRules::Range Position{0, true, kFarthest};   // 0 or more
constexpr LevelRules::Range Height{-kFarthest, true, kFarthest};
constexpr LevelRules::Range Speed{0, false, kLargest};
constexpr LevelRules::Range Spacing{kFinestSpacing, true, kFarthest};
constexpr LevelRules::Range Wavelength{kShortestWave, true, kLargest};
constexpr LevelRules::Range Phase{-kWidestPhase, true, kWidestPhase};

std::string G(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

const char* RailName(int rail) { return Layout::kRailNames[static_cast<size_t>(rail)]; }

std::vector<int> Neighbours(int rail) {
  if (rail == Layout::kMiddle) return {Layout::kLeft, Layout::kRight};
  return {Layout::kMiddle};
}

class Checker {
 public:
  Checker(const Layout& layout, std::string file) : layout_(layout), file_(std::move(file)) {}

  std::vector<std::string> Run() {
    CheckNumbers();
    if (problems_.empty()) CheckSizes();
    if (problems_.empty()) CheckRules();
    return std::move(problems_);
  }

 private:
  void Problem(const std::string& where, const std::string& message) {
    problems_.push_back(LevelRules::Problem(file_, where, message));
  }

  void Within(const std::string& where, const char* field, double value, const LevelRules::Range& range) {
    if (std::string why = LevelRules::OutOfRange(std::string("\"") + field + "\"", range, value);
        !why.empty())
      Problem(where, why);
  }

  void OnRail(const std::string& where, int rail) {
    if (rail < 0 || rail >= static_cast<int>(Layout::kRailNames.size()))
      Problem(where, "\"rail\" " + LevelRules::MustBeOneOf(LevelRules::NameList(Layout::kRailNames)) +
                         ", not " + std::to_string(rail));
  }

  void CheckRacer(const std::string& where, const Layout::Racer& racer) {
    Within(where, "start", racer.start, Speed);
    Within(where, "limit", racer.limit, Speed);
    Within(where, "step", racer.step, Speed);
  }

  // Each number against the game's limits, and the names a layout picks from.
  void CheckNumbers() {
    const Layout& l = layout_;
    const std::vector<std::string> themes = LevelRules::NameList(LevelScene::kThemeNames);
    if (std::find(themes.begin(), themes.end(), l.theme) == themes.end())
      Problem("", "\"theme\" " + LevelRules::MustBeOneOf(themes) + ", not \"" + l.theme + "\"");
    Within("ground", "spacing", l.spacing, Spacing);
    for (size_t i = 0; i < l.hills.size(); ++i) {
      const std::string where = "ground/hills[" + std::to_string(i) + "]";
      Within(where, "amplitude", l.hills[i].amplitude, Height);
      Within(where, "wavelength", l.hills[i].wavelength, Wavelength);
      Within(where, "phase", l.hills[i].phase, Phase);
    }
    for (size_t i = 0; i < l.bumps.size(); ++i) {
      const std::string where = "ground/bumps[" + std::to_string(i) + "]";
      Within(where, "z", l.bumps[i].z, Position);
      Within(where, "halfWidth", l.bumps[i].halfWidth, Distance);
      Within(where, "height", l.bumps[i].height, Height);
    }
    for (size_t r = 0; r < l.rails.size(); ++r) {
      const std::string where = std::string("rails/") + RailName(static_cast<int>(r));
      Within(where, "end", l.rails[r].end, Distance);
      for (size_t i = 0; i < l.rails[r].gaps.size(); ++i) {
        Within(where + "/gaps[" + std::to_string(i) + "]", "z", l.rails[r].gaps[i].z, Distance);
        Within(where + "/gaps[" + std::to_string(i) + "]", "length", l.rails[r].gaps[i].length, Distance);
      }
    }
    Within("", "finish", l.finish, Distance);
    using Items = std::pair<const char*, const std::vector<Layout::Item>*>;
    for (const auto& [kind, items] :
         {Items{"walls", &l.walls}, Items{"nitros", &l.nitros}, Items{"teeters", &l.teeters}})
      for (size_t i = 0; i < items->size(); ++i) {
        const std::string where = std::string(kind) + "[" + std::to_string(i) + "]";
        OnRail(where, (*items)[i].rail);
        Within(where, "z", (*items)[i].z, Position);
      }
    for (size_t i = 0; i < l.boosters.size(); ++i) {
      const std::string where = "boosters[" + std::to_string(i) + "]";
      OnRail(where, l.boosters[i].rail);
      Within(where, "z", l.boosters[i].z, Position);
      Within(where, "length", l.boosters[i].length, Distance);
      if (l.boosters[i].speedBoost)
        Within(where, "speedBoost", *l.boosters[i].speedBoost, LevelRules::kSpeedBoost);
    }
    CheckRacer("player", l.player);
    for (size_t i = 0; i < l.rivals.size(); ++i) {
      const Layout::Rival& rival = l.rivals[i];
      const std::string where = "rivals[" + std::to_string(i) + "]";
      OnRail(where, rival.rail);
      Within(where, "z", rival.z, Position);
      if (rival.delayTime) Within(where, "delayTime", *rival.delayTime, LevelRules::kDelayTime);
      if (rival.zone) Within(where, "zone", *rival.zone, Position);
      if (rival.reaction) Within(where, "reaction", *rival.reaction, LevelRules::kReaction);
      CheckRacer(where, rival.racer);
    }
  }

  // What the numbers make together: the size of the ground, of the rails and of the scene.
  void CheckSizes() {
    const Layout& l = layout_;
    if (l.hills.size() + l.bumps.size() > kMostGroundShapes)
      Problem("ground", "a level has at most " + std::to_string(kMostGroundShapes) +
                            " hills and bumps together, not " +
                            std::to_string(l.hills.size() + l.bumps.size()));
    double rise = 0;
    for (const Layout::Hill& hill : l.hills) rise += std::abs(hill.amplitude);
    for (const Layout::Bump& bump : l.bumps) rise += std::abs(bump.height);
    if (rise > kFarthest)
      Problem("ground", "the hills and bumps together rise or fall up to " + G(rise) +
                            " units, more than the " + G(kFarthest) + " a rail's points may");
    size_t objects = l.walls.size() + l.nitros.size() + l.boosters.size() + l.teeters.size();
    for (const Layout::Rail& rail : l.rails) objects += rail.gaps.size();
    if (objects > kMostTrackObjects)
      Problem("", "a level has at most " + std::to_string(kMostTrackObjects) +
                      " walls, nitros, boosters, teeters and gaps together, not " + std::to_string(objects));
    for (size_t r = 0; r < l.rails.size(); ++r) {
      const std::string where = std::string("rails/") + RailName(static_cast<int>(r));
      const double end = l.rails[r].end;
      if (end < l.spacing) {
        Problem(where, "a rail of " + G(end) + " units is shorter than the spacing of its points (" +
                           G(l.spacing) + ")");
        continue;
      }
      // The points every spacing from the start while more than a quarter spacing short of the end, and the
      // end.
      const double points = std::ceil(end / l.spacing - 0.25) + 1;
      if (points > static_cast<double>(load_limits::kMaxRailPoints))
        Problem(where, "at a spacing of " + G(l.spacing) + " a rail of " + G(end) + " units has " +
                           G(points) + " control points, more than the limit of " +
                           std::to_string(load_limits::kMaxRailPoints));
    }
  }

  // Whether the rail is laid all the way from z = start to z = stop: not ended, no gap in between.
  bool Runs(int rail, double start, double stop) const {
    const Layout::Rail& r = layout_.rails[static_cast<size_t>(rail)];
    if (r.end < stop) return false;
    return std::none_of(r.gaps.begin(), r.gaps.end(),
                        [&](const Layout::Gap& gap) { return gap.z < stop && gap.z + gap.length > start; });
  }

  double End(int rail) const { return layout_.rails[static_cast<size_t>(rail)].end; }

  void CheckRules() {
    const Layout& l = layout_;
    if (End(Layout::kMiddle) >= l.finish)
      Problem("rails/Middle", "the middle rail must end before the finish");
    if (!(End(Layout::kLeft) > l.finish || End(Layout::kRight) > l.finish))
      Problem("rails", "no outer rail reaches the finish");
    for (int r : {Layout::kLeft, Layout::kRight})
      if (End(r) < l.finish && End(r) > End(Layout::kMiddle) - kOuterEndsBefore)
        Problem(std::string("rails/") + RailName(r),
                std::string("the ") + RailName(r) +
                    " rail ends too close to or after the middle one: a player "
                    "on it could not get back");
    CheckRunPastFinish();
    for (int r = 0; r < static_cast<int>(l.rails.size()); ++r) CheckGaps(r);
    for (size_t i = 0; i < l.walls.size(); ++i) CheckWall(i);
    CheckOnLaidRail();
    CheckRivals();
    if (l.teeters.size() % 2) Problem("teeters", "teeter switches come in pairs");
  }

  void CheckRunPastFinish() {
    const Layout& l = layout_;
    const double run = LevelRules::RunPastFinish(l);
    for (int r = 0; r < static_cast<int>(l.rails.size()); ++r) {
      if (End(r) <= l.finish || Runs(r, l.finish, l.finish + run)) continue;
      Problem(std::string("rails/") + RailName(r),
              std::string("the ") + RailName(r) + " rail reaches the finish but does not run on for " +
                  G(run) + " units past it without a break: a winner crossing at " +
                  G(run / LevelRules::kWinPanelSeconds) +
                  " units a second (the player's top speed under a nitro) would go off it within the " +
                  G(LevelRules::kWinPanelSeconds) + " s of the win panel");
    }
  }

  void CheckGaps(int r) {
    const Layout::Rail& rail = layout_.rails[static_cast<size_t>(r)];
    double previousEnd = 0;
    for (size_t i : rail.GapOrder()) {
      const Layout::Gap& gap = rail.gaps[i];
      const std::string where = std::string("rails/") + RailName(r) + "/gaps[" + std::to_string(i) + "]";
      if (gap.z < previousEnd + kGapApart)
        Problem(where, "a gap starts " + G(kGapApart) +
                           " units or less after the rail's start or the gap before it");
      if (gap.z + gap.length > rail.end - kGapApart)
        Problem(where,
                "the rail must run on for more than " + G(kGapApart) + " units after a gap, or end there");
      // Whoever sees the gap coming needs a rail beside it to get away to, and to come back from.
      const std::vector<int> others = Neighbours(r);
      if (std::none_of(others.begin(), others.end(), [&](int other) {
            return Runs(other, gap.z - kGapEscape, gap.z + gap.length + kGapApart);
          }))
        Problem(where, "no neighbouring rail runs beside the gap from " + G(kGapEscape) +
                           " units before it, to get away to");
      previousEnd = gap.z + gap.length;
    }
  }

  void CheckWall(size_t i) {
    const Layout::Item& wall = layout_.walls[i];
    const std::string where = "walls[" + std::to_string(i) + "]";
    const std::string at = std::string(RailName(wall.rail)) + " at " + G(wall.z);
    if (wall.z > End(wall.rail) - kDodgeAfter)
      Problem(where, "wall on " + at + " is too close to the rail's end");
    // A rival on the middle rail picks its side at random; where one side has ended only the other takes it,
    // so such walls are for the hard levels (allowOneSidedWalls) and need the other side to carry on.
    const std::vector<int> neighbours = Neighbours(wall.rail);
    std::string missing;
    size_t missingCount = 0;
    for (int other : neighbours)
      if (!Runs(other, wall.z - kDodgeBefore, wall.z + kDodgeAfter)) {
        missing += std::string(missingCount++ ? " or " : "") + RailName(other);
      }
    if (missingCount == neighbours.size() || (missingCount && !layout_.allowOneSidedWalls))
      Problem(where, "wall on " + at + ": no " + missing + " rail to dodge to");
  }

  void CheckOnLaidRail() {
    const Layout& l = layout_;
    const auto check = [&](const char* kind, size_t i, int rail, double z, double reach) {
      const std::string where = std::string(kind) + "[" + std::to_string(i) + "]";
      const std::string at = std::string("on ") + RailName(rail) + " at " + G(z);
      if (z >= End(rail))
        Problem(where, at + " it lies past the rail's end");
      else if (!Runs(rail, z - reach - kGapClear, z + reach + kGapClear))
        Problem(where, at + " it lies in a gap or within " + G(kGapClear) + " units of one");
    };
    for (size_t i = 0; i < l.walls.size(); ++i) check("walls", i, l.walls[i].rail, l.walls[i].z, 1.0);
    for (size_t i = 0; i < l.nitros.size(); ++i) check("nitros", i, l.nitros[i].rail, l.nitros[i].z, 1.0);
    for (size_t i = 0; i < l.boosters.size(); ++i)
      check("boosters", i, l.boosters[i].rail, l.boosters[i].z, l.boosters[i].length / 2);
    for (size_t i = 0; i < l.teeters.size(); ++i) check("teeters", i, l.teeters[i].rail, l.teeters[i].z, 1.0);
  }

  void CheckRivals() {
    const Layout& l = layout_;
    if (l.rivals.size() < kFewestRivals || l.rivals.size() > kMostRivals)
      Problem("rivals", "a level has " + std::to_string(kFewestRivals) + " to " +
                            std::to_string(kMostRivals) + " rivals, not " + std::to_string(l.rivals.size()));
    for (size_t i = 0; i < l.rivals.size(); ++i) {
      const Layout::Rival& r = l.rivals[i];
      const std::string where = "rivals[" + std::to_string(i) + "]";
      if (r.z >= End(r.rail))
        Problem(where, std::string("the rival starts past the end of the ") + RailName(r.rail) + " rail");
      else if (!Runs(r.rail, r.z - 2, r.z + kRivalRun))
        Problem(where, "the rival starts in or less than " + G(kRivalRun) + " units before a gap of the " +
                           RailName(r.rail) + " rail");
      if (r.delay == Layout::Delay::DelayByTrigger) {
        if (!r.zone)
          Problem(where, "a rival started by a trigger needs the \"zone\" where its activation zone lies");
        else if (*r.zone >= r.z)
          Problem(where, "its activation zone lies past the rival");
      }
      if (r.delay == Layout::Delay::DelayByTime && !r.delayTime)
        Problem(where, "a rival started after a time needs its \"delayTime\"");
    }
  }

  const Layout& layout_;
  std::string file_;
  std::vector<std::string> problems_;
};

}  // namespace

const LevelRules::Range LevelRules::kSpeedBoost{0, false, kLargest};
const LevelRules::Range LevelRules::kDelayTime{0, true, kLargest};
const LevelRules::Range LevelRules::kReaction{0, true, kLargest};

double LevelRules::RunPastFinish(const Layout& layout) {
  return kWinPanelSeconds * layout.player.limit * GameConstants::nitroMultiplier;
}

std::string LevelRules::Problem(const std::string& file, const std::string& item,
                                const std::string& message) {
  return file + ": " + (item.empty() ? "" : item + ": ") + message;
}

std::string LevelRules::Range::Problem(double value) const {
  const bool aboveLow = value > low || (lowIncluded && value == low);
  if (aboveLow && value <= high) return "";
  const std::string from = DecimalNumber::Quoted(low), to = DecimalNumber::Quoted(high);
  if (low == -high) return "must be a number from " + from + " to " + to;
  if (aboveLow) return "must be a number of at most " + to;
  return "must be a number " + (lowIncluded ? "of " + from + " or more" : "above " + from);
}

std::string LevelRules::OutOfRange(const std::string& name, const Range& range, double value) {
  const std::string why = range.Problem(value);
  return why.empty() ? "" : name + " " + why + ", not " + DecimalNumber::Quoted(value);
}

std::vector<std::string> LevelRules::Check(const Layout& layout, const std::string& file) {
  return Checker(layout, file).Run();
}

std::string LevelRules::Listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
  return text;
}

std::string LevelRules::MustBeOneOf(const std::vector<std::string>& names) {
  return "must be one of " + Listed(names);
}

}  // namespace sr
