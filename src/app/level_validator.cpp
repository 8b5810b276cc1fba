/*
 * Judges whether levels are sound and can be won, and gathers the findings in a LevelReport.
 * Validate goes from cheap to costly: structure and ride checks on freshly loaded engines, then a
 * full race by the autoplay pilot, then a search that replays scripted swipe plans, and last the
 * difficulty rules. A stage reports by adding to report.problems, and the next one runs only while
 * that list is empty. The races go through whole headless game sessions, whose start state is
 * static in GameStarter and so has to be reset between runs. Prefab files are checked separately,
 * from their JSON.
 */
#include "app/level_validator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "app/difficulty_rules.h"
#include "app/game_session.h"
#include "app/pickup_reach_check.h"
#include "app/warning_sight_check.h"
#include "game/core/game_constants.h"
#include "game/core/game_starter.h"
#include "game/core/observer.h"
#include "game/core/player_manager.h"
#include "game/hud/position_system.h"
#include "game/levels/level_difficulty.h"
#include "game/levels/static_level_checks.h"
#include "game/rails/main_projector.h"
#include "game/rails/railways_manager.h"
#include "game/rivals/enemy_activation_trigger.h"
#include "game/rivals/obstacle_checker.h"
#include "platform/appearance/appearance.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/engine.h"
#include "platform/scene/load_error.h"
#include "platform/splines/rail_spline.h"

namespace sr {

namespace {

// One decimal for the report: 12.34 gives "12.3".
std::string Tenths(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? "; " : "") + parts[i];
  return text;
}

}  // namespace

// Puts the report on one line: "level 3: ok, won in ..." when there are no problems, otherwise the
// problems joined by "; ". A level that fails only the difficulty rules shows both its problems
// and its measures, so that an author can see how far off it is.
std::string LevelReport::Line() const {
  std::string measured = "won in " + Tenths(raceSeconds) + " s, place " + place + ", fewest swipes " +
                         std::to_string(fewestSwipes) + (fewestProven ? "" : " or more") +
                         (fewestHow.empty() ? "" : " (" + fewestHow + ")") + ", longest idle " +
                         Tenths(longestIdle.Seconds()) + " s (from " + Tenths(longestIdle.from) +
                         " s), pickups reachable " + std::to_string(pickupsReached) + "/" +
                         std::to_string(pickups) + ", smallest warning " +
                         std::to_string(static_cast<int>(smallestWarning)) + " px";
  // Falls are listed as information and do not make the level fail. Two names give "; 2 rivals
  // fell off rail ends: A, B".
  if (!fellOffRailEnds.empty()) {
    measured += "; " + std::to_string(fellOffRailEnds.size()) +
                (fellOffRailEnds.size() == 1 ? " rival" : " rivals") + " fell off rail ends:";
    for (size_t i = 0; i < fellOffRailEnds.size(); ++i) measured += (i ? ", " : " ") + fellOffRailEnds[i];
  }
  // The measures only mean something once the search has run on a level the pilot won.
  const bool complete = won && fewestSwipes >= 0;
  std::string line = "level " + std::to_string(level) + ": ";
  if (problems.empty())
    line += "ok, " + measured;
  else
    line += Joined(problems) + (complete ? "; measured: " + measured : "");
  if (!shortOfRules.empty()) line += "; draft, short of the rules: " + Joined(shortOfRules);
  return line;
}

namespace {

// Collects the rivals that the game says fell off the end of their rail.
class RailEndFalls : public LogSink {
 public:
  // Has to match the end of the game's log text exactly. If that message is reworded, no falls are
  // collected and no error tells of it.
  static constexpr std::string_view kSuffix = " fell off the end of its rail";
  void Write(const LogRecord& record) override {
    const std::string& text = record.text;
    // The size test also keeps the unsigned subtraction below from wrapping round. A text that is
    // only the suffix is skipped, as it names no rival.
    if (text.size() <= kSuffix.size() ||
        text.compare(text.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
      return;
    std::string name = text.substr(0, text.size() - kSuffix.size());
    // A rival logged twice is listed once, in the order of first falls.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::vector<std::string> names;
};

// The tags a trigger may carry to pass CheckStructure. A new gameplay tag has to be added here, or
// the levels using it are reported.
bool IsGameTag(const std::string& tag) {
  for (const char* t :
       {GameConstants::TagObstacle, GameConstants::TagRailModificator, GameConstants::TagModificator,
        GameConstants::TagPlayer, GameConstants::TagFinish, GameConstants::TagMainProjector,
        GameConstants::TagEdge, GameConstants::TagTeeterSwitcher})
    if (tag == t) return true;
  return false;
}

// Whether a trigger volume holds a world point (generously: the trolley's box reaches it).
bool Covers(const Collider& c, const glm::vec3& point) {
  // The point is taken into the collider's own space, so a turned or moved volume is compared
  // along its own axes. The slack is added to the half size: a box 2 deep in z has a half of 1 and
  // accepts points up to 2.5 from its centre. A collider that is not a box counts as a 2 x 2 x 2
  // one.
  const Entity& e = c.GetEntity();
  glm::vec3 local = e.InverseTransformPoint(point) - c.center;
  glm::vec3 half(1.0f);
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) half = box->size * 0.5f;
  return std::abs(local.x) <= half.x + 1.0f && std::abs(local.y) <= half.y + 1.0f &&
         std::abs(local.z) <= half.z + 1.5f;
}

// Anything with a body or a rail to ride can be seen, so the renderer needs its Appearance; a volume that is
// not seen says so with the mesh "None".
constexpr const char* kNoAppearance =
    "a collider or a rail follower but no Appearance (mesh \"None\" if it is not seen)";

// Switched-off entities count too: they may show up later. One problem names a few of them, since a prefab
// without its Appearance is usually placed many times.
void CheckAppearances(Engine& engine, std::vector<std::string>& problems) {
  std::vector<std::string> missing;
  for (const auto& scene : engine.Scenes())
    scene->ForEachEntity([&](Entity* e) {
      if ((e->GetComponent<Collider>() || e->GetComponent<SplineFollower>()) &&
          !e->GetComponent<Appearance>())
        missing.push_back("\"" + e->Path() + "\"");
    });
  if (missing.empty()) return;
  // Five entities without an Appearance read as three quoted paths "and 2 more have ...".
  constexpr std::size_t kNamed = 3;
  std::string names;
  for (std::size_t i = 0; i < std::min(missing.size(), kNamed); ++i) names += (i ? ", " : "") + missing[i];
  if (missing.size() > kNamed) names += " and " + std::to_string(missing.size() - kNamed) + " more";
  problems.push_back(names + (missing.size() == 1 ? " has " : " have ") + kNoAppearance);
}

// Gives the fallback when the entity is not an object, has no name, or has one that is not a
// string, so a malformed file still gets a readable path.
std::string NameIn(const Json& entity, const std::string& fallback) {
  const auto name = entity.is_object() ? entity.find("name") : entity.end();
  return entity.is_object() && name != entity.end() && name->is_string() ? name->get<std::string>()
                                                                         : fallback;
}

// The same check on a prefab file's entity tree, from the registered types of its components; a prefab placed
// inside it is checked in its own file.
void CheckPrefabEntity(const Json& entity, const std::string& path, std::vector<std::string>& missing) {
  // A placed prefab ends the walk here, its children included.
  if (!entity.is_object() || entity.contains("prefab")) return;
  bool drawable = false, looks = false;
  if (const auto components = entity.find("components"); components != entity.end() && components->is_array())
    for (const Json& c : *components) {
      const TypeInfo* info = c.is_object() && c.contains("type") && c["type"].is_string()
                                 ? TypeRegistry::Instance().Find(c["type"].get<std::string>())
                                 : nullptr;
      if (!info || !info->create) continue;
      // A throwaway component is made from the registered type so that dynamic_cast can tell what
      // it is; classes derived from Collider, SplineFollower or Appearance count too. Types that
      // are not registered or cannot be created are passed over.
      const std::unique_ptr<Component> probe = info->create();
      drawable =
          drawable || dynamic_cast<Collider*>(probe.get()) || dynamic_cast<SplineFollower*>(probe.get());
      looks = looks || dynamic_cast<Appearance*>(probe.get());
    }
  if (drawable && !looks) missing.push_back("\"" + path + "\"");
  if (const auto children = entity.find("children"); children != entity.end() && children->is_array())
    for (const Json& child : *children) CheckPrefabEntity(child, path + "/" + NameIn(child, "?"), missing);
}

}  // namespace

// Looks only at the level as loaded and gathers all the problems it can find instead of stopping
// at the first. Checks that need a single rail set, the player's starting rail among them, are
// skipped when there isn't one.
std::vector<std::string> LevelValidator::CheckStructure(Engine& engine) {
  std::vector<std::string> problems;
  auto hubs = engine.FindAll<Observer>();
  if (hubs.size() != 1) problems.push_back("expected one hub, found " + std::to_string(hubs.size()));

  Entity* player = nullptr;
  const auto players = engine.FindAll<PlayerManager>();
  // With two players, one of them named "Player", the count is reported but the pointer is still
  // set, so the starting rail below is checked as well.
  for (PlayerManager* pm : players)
    if (pm->GetEntity().Name() == "Player") player = &pm->GetEntity();
  if (players.size() != 1 || !player) problems.push_back("expected one player named \"Player\"");

  auto managers = engine.FindAll<RailwaysManager>();
  RailwaysManager* rails = managers.size() == 1 ? managers.front() : nullptr;
  if (!rails) {
    problems.push_back("expected one rail set");
  } else {
    const auto& all = rails->AllRailways();
    int middles = 0;
    for (const auto& r : all)
      if (r && r->GetEntity().Name() == "Middle") ++middles;
    if (all.size() != 3 || middles != 1)
      problems.push_back("the rail set needs three rails, one named \"Middle\"");
    // Compares the x of neighbouring rails at their start. Starts at -3, 0 and 3 pass; -3, 3 and 0
    // give one problem, for the second pair. Equal x counts as out of order.
    if (all.size() == 3) {
      for (int i = 0; i < 2; ++i)
        if (all[static_cast<size_t>(i)] && all[static_cast<size_t>(i + 1)] &&
            all[static_cast<size_t>(i)]->EvaluatePosition(0).x >=
                all[static_cast<size_t>(i + 1)]->EvaluatePosition(0).x)
          problems.push_back("the rails are not listed left to right");
    }
    // The rail-end triggers, gathered once for every rail end and gap below.
    std::vector<const Collider*> edges;
    for (Collider* c : engine.FindAll<Collider>())
      if (c->isTrigger && c->GetEntity().CompareTag(GameConstants::TagEdge)) edges.push_back(c);
    const auto edgeCovers = [&](const glm::vec3& point) {
      return std::any_of(edges.begin(), edges.end(), [&](const Collider* c) { return Covers(*c, point); });
    };
    // Every rail ends in a rail-end trigger, and every gap starts behind one.
    for (const auto& r : all) {
      if (!r) continue;
      if (!edgeCovers(r->EvaluatePosition(1.0)))
        problems.push_back("rail \"" + r->GetEntity().Name() + "\" does not end in a rail-end trigger");
      for (const glm::vec2& gap : r->gaps) {
        // Gaps are stored as distances along the rail, while EvaluatePosition takes a fraction: a
        // gap from 30 on a rail 120 long is looked up at 0.25.
        const glm::vec3 start = r->EvaluatePosition(gap.x / r->Length());
        if (!edgeCovers(start))
          problems.push_back("the gap of rail \"" + r->GetEntity().Name() + "\" at " +
                             std::to_string(static_cast<int>(start.z)) +
                             " has no rail-end trigger in front of it");
      }
    }
    if (player) {
      auto* follower = player->GetComponent<SplineFollower>();
      if (!follower || !follower->Spline() || follower->Spline()->GetEntity().Name() != "Middle")
        problems.push_back("the player does not start on the middle rail");
    }
  }
  if (engine.FindAll<MainProjector>().size() != 1) problems.push_back("expected one main projector");
  size_t projectors = engine.FindAll<SplineProjector>().size();
  if (projectors > 10)
    problems.push_back("more than ten path projectors (" + std::to_string(projectors) + ")");
  for (Collider* c : engine.FindAll<Collider>()) {
    if (!c->isTrigger) continue;
    Entity& e = c->GetEntity();
    // These two kinds of trigger are known by their component, so they need no tag.
    bool identifiedByComponent =
        e.GetComponent<ObstacleChecker>() || e.GetComponent<EnemyActivationTrigger>();
    if (!identifiedByComponent && !IsGameTag(e.Tag()))
      problems.push_back("trigger \"" + e.Path() + "\" has no game tag (\"" + e.Tag() + "\")");
  }
  CheckAppearances(engine, problems);
  return problems;
}

namespace {

// Where the player's trolley is, each frame of a race.
class TrolleyTracker {
 public:
  // Rail numbers in the trace are places in AllRailways, the list CheckStructure requires to run
  // from left to right.
  explicit TrolleyTracker(Engine& engine) {
    if (PlayerManager* player = engine.FindFirst<PlayerManager>())
      player_ = Ref<Entity>(&player->GetEntity());
    if (RailwaysManager* set = engine.FindFirst<RailwaysManager>())
      for (const auto& rail : set->AllRailways()) rails_.push_back(rail);
  }
  void Record(double time, RaceTrace& trace) const {
    Entity* player = player_.Get();
    const SplineFollower* follower = player ? player->GetComponent<SplineFollower>() : nullptr;
    // Without a player or its follower the frame is left out of the trace.
    if (!follower) return;
    // Stays -1 while the follower is on none of the level's rails.
    int rail = -1;
    for (size_t r = 0; r < rails_.size(); ++r)
      if (rails_[r].Get() && follower->Spline() == rails_[r].Get()) rail = static_cast<int>(r);
    trace.frames.push_back({time, player->Position().z, follower->followSpeed, rail});
  }

 private:
  Ref<Entity> player_;
  std::vector<Ref<RailSpline>> rails_;
};

// Counts steps between neighbouring frames where both are on a known rail. Rails 1, 1, 0, -1, 2
// give one change: 1 to 0 counts, but leaving for -1 and landing on 2 do not.
int RailChanges(const RaceTrace& trace) {
  int changes = 0;
  for (size_t i = 1; i < trace.frames.size(); ++i)
    if (trace.frames[i].rail >= 0 && trace.frames[i - 1].rail >= 0 &&
        trace.frames[i].rail != trace.frames[i - 1].rail)
      ++changes;
  return changes;
}

}  // namespace

// Runs one race from start to result. An empty script lets the autoplay pilot ride; otherwise the
// script at that path is played. A result of 0 with an empty error means that the time ran out.
LevelValidator::RaceOutcome LevelValidator::Race(int level, const std::string& script,
                                                 bool measureIdle) const {
  CommandLine o = options_;
  o.headless = true;
  o.autoplay = script.empty();
  o.quiet = true;
  o.scene = level;
  o.script = script;
  o.logFile.clear();
  // The extra five seconds let a slightly late win still be seen. If kWinWithin were 60, a race
  // started at 1 s and won at 63 s would be reported as won after 62 s, not as lost.
  o.seconds = kWinWithin + 5.0;
  std::random_device rd;
  // The random number keeps the data of this race apart from that of other races and of normal
  // play.
  auto dir = std::filesystem::temp_directory_path() / ("stickrail-validate-" + std::to_string(rd()));
  o.dataDir = dir.string();
  RaceOutcome outcome;
  GameStarter::ResetForNewRun();
  {
    // The enclosing block destroys the session before its data directory is deleted further down.
    GameSession session(o);
    if (const Status started = session.Start(); !started) {
      outcome.error = started.Message();
      return outcome;
    }
    Engine& engine = session.GetEngine();
    auto falls = std::make_shared<RailEndFalls>();
    engine.GetLog().AddSink(falls);
    const TrolleyTracker trolley(engine);
    std::optional<IdleStretchMeter> idle;
    if (measureIdle) idle = IdleStretchMeter::Of(engine);
    const float dt = 1.0f / static_cast<float>(o.fps);
    // Stays -1 until the game is seen to have started; the uses below turn that into 0.
    double started = -1;
    while (engine.Time().time < kWinWithin + 5.0) {
      if (const Status framed = session.Frame(dt); !framed) {
        outcome.error = framed.Message();
        break;
      }
      // Recorded before the result is looked at, so the trace includes the frame that ended the
      // race. It is stamped with unscaledTime, while the start, the end and the idle stretch use
      // `time`; the two should not be mixed.
      trolley.Record(engine.Time().unscaledTime, outcome.trace);
      if (idle) idle->Observe(engine, engine.Time().time);
      if (started < 0 && GameStarter::IsGameStarted()) started = engine.Time().time;
      Observer* hub = engine.FindFirst<Observer>();
      // The result is positive for a win, negative for a fall and 0 while the race is on.
      if (hub && hub->Result() != 0) {
        outcome.result = hub->Result();
        outcome.endedAt = engine.Time().time;
        outcome.raceSeconds = engine.Time().time - std::max(started, 0.0);
        if (PositionSystem* ps = engine.FindFirst<PositionSystem>())
          outcome.place = std::to_string(ps->GetPlayerPositionNumber()) + ps->GetPositionLetter();
        break;
      }
    }
    outcome.trace.result = outcome.result;
    outcome.railChanges = RailChanges(outcome.trace);
    if (idle) {
      // The stretch is found on the game clock, then moved to count from the start of the race.
      // With a start at 2 s, an idle stretch from 10 to 14 s becomes 8 to 12; its length stays 4.
      const double start = std::max(started, 0.0);
      outcome.longestIdle = idle->Longest(start, outcome.endedAt);
      outcome.longestIdle.from -= start;
      outcome.longestIdle.to -= start;
    }
    outcome.fellOffRailEnds = falls->names;
    engine.GetLog().RemoveSink(falls.get());
  }
  // GameStarter's state is static and outlives the session, so it is cleared again for whatever
  // loads a level next.
  GameStarter::ResetForNewRun();
  std::error_code ec;
  // With an error code this overload reports a failed deletion instead of throwing, and a leftover
  // directory does not spoil the race's outcome.
  std::filesystem::remove_all(dir, ec);
  return outcome;
}

// Returns the pilot's changes of rail, which SearchFewestSwipes takes as the count to beat, or -1
// without a win. A win that came too late still returns its count, but the problem it adds keeps
// the search from running.
int LevelValidator::RaceWithPilot(int level, LevelReport& report) {
  const RaceOutcome race = Race(level, "", true);
  if (!race.error.empty()) {
    report.problems.push_back(race.error);
    return -1;
  }
  report.fellOffRailEnds = race.fellOffRailEnds;
  if (race.result > 0) {
    report.won = true;
    report.raceSeconds = race.raceSeconds;
    report.place = race.place;
    report.longestIdle = race.longestIdle;
    if (report.raceSeconds > kWinWithin)
      report.problems.push_back("won only after " + std::to_string(static_cast<int>(report.raceSeconds)) +
                                " s");
    return race.railChanges;
  }
  if (race.result < 0)
    report.problems.push_back("the autoplay pilot fell at " + std::to_string(static_cast<int>(race.endedAt)) +
                              " s");
  else
    report.problems.push_back("the autoplay pilot did not win within " +
                              std::to_string(static_cast<int>(kWinWithin)) + " s");
  return -1;
}

// Hands the search a function that rides a plan and returns its trace; the plan travels through a
// temporary script file in the format ParseInputScript reads. The measures are filled in only if
// no race failed and the rails agree with the pilot's win.
void LevelValidator::SearchFewestSwipes(int level, const SwipeGraph& graph, int pilotChanges,
                                        LevelReport& report) {
  std::random_device rd;
  const auto script =
      std::filesystem::temp_directory_path() / ("stickrail-plan-" + std::to_string(rd()) + ".txt");
  std::string error;
  const auto race = [&](const SwipePlan& plan) {
    {
      // The inner block closes the stream, which flushes it, before Race opens the same file. The
      // swipes are written in plan order, and the parser refuses times that go backwards.
      std::ofstream out(script);
      out << kStartPress << " press StartButton\n";
      char line[64];
      for (const PlannedSwipe& swipe : plan) {
        std::snprintf(line, sizeof line, "%.4f swipe %s\n", swipe.at, swipe.step < 0 ? "left" : "right");
        out << line;
      }
    }
    RaceOutcome outcome = Race(level, script.string(), false);
    // Only the first error is kept. The search cannot be told of it, so it goes on with the trace
    // it gets, and the error is reported once it returns.
    if (!outcome.error.empty() && error.empty()) error = outcome.error;
    // A member of a local is not moved on return by itself; without std::move the whole trace
    // would be copied.
    return std::move(outcome.trace);
  };
  FewestSwipesSearch search(graph, race, 1.0 / options_.fps);
  const FewestSwipesSearch::Found found = search.Run(pilotChanges, kMostSearchRaces);
  std::error_code ec;
  // Deleted ahead of the early returns below, so that they do not leave the file behind.
  std::filesystem::remove(script, ec);
  if (!error.empty()) {
    report.problems.push_back(error);
    return;
  }
  if (found.lowerBound < 0 || found.lowerBound > pilotChanges) {
    // The pilot won, so the rails must hold a way to the finish of no more changes than it made.
    report.problems.push_back("the pilot won with " + std::to_string(pilotChanges) +
                              " changes of rail, but the rails show no way to the finish with so few");
    return;
  }
  report.fewestSwipes = found.fewest;
  report.fewestProven = found.proven;
  // Tested first, so the pilot's ride is named even if nothing proves it the fewest; Line then
  // adds "or more" to the count.
  if (found.byPilot) {
    report.fewestHow = "as the pilot rode";
  } else if (!found.proven) {
    report.fewestHow = "the search stopped after " + std::to_string(found.races) + " races";
  } else {
    // Times count from the press of the start button: a left swipe 3.24 s after it reads "left at
    // 3.2 s".
    for (const PlannedSwipe& swipe : found.plan)
      report.fewestHow += std::string(report.fewestHow.empty() ? "" : ", ") +
                          (swipe.step < 0 ? "left" : "right") + " at " + Tenths(swipe.at - kStartPress) +
                          " s";
  }
}

// Keeps the narrowest visible width over all warnings, the good ones included; a negative value
// means that none was measured yet.
void LevelValidator::CheckWarnings(Engine& engine, LevelReport& report) {
  for (const WarningSightCheck::Warning& warning : WarningSightCheck::Run(engine)) {
    report.smallestWarning = report.smallestWarning < 0
                                 ? warning.visibleWidth
                                 : std::min(report.smallestWarning, warning.visibleWidth);
    if (warning.visibleWidth >= WarningSightCheck::kMinWidth) continue;
    char text[256];
    // Tells two causes apart. If the minimum were 40 px, a warning 50 px wide with 20 showing is
    // hidden by the rider, while one of 30 px in full is too small wherever the rider is.
    if (warning.fullWidth >= WarningSightCheck::kMinWidth)
      std::snprintf(
          text, sizeof text,
          "the warning of \"%s\" is hidden behind the rider %.1f s before it (%.0f of %.0f px show)",
          warning.path.c_str(), WarningSightCheck::kSecondsAhead, warning.visibleWidth, warning.fullWidth);
    else
      std::snprintf(text, sizeof text,
                    "the warning of \"%s\" is %.0f px wide %.1f s before it at top speed (at least %.0f)",
                    warning.path.c_str(), warning.visibleWidth, WarningSightCheck::kSecondsAhead,
                    WarningSightCheck::kMinWidth);
    report.problems.push_back(text);
  }
}

void LevelValidator::CheckPickups(Engine& engine, LevelReport& report) {
  for (const PickupReachCheck::Pickup& pickup : PickupReachCheck::Run(engine)) {
    ++report.pickups;
    if (pickup.reached)
      ++report.pickupsReached;
    else
      report.problems.push_back("\"" + pickup.path +
                                "\" cannot be taken: riding its rail past it does not trigger it");
  }
}

// Loads the level into an engine of its own and runs one check on it. The answer covers the whole
// report, not just this check: false if an earlier stage left a problem. A LoadError thrown by the
// loading, the step or the check itself becomes a problem.
bool LevelValidator::CheckLoaded(int level, LevelReport& report,
                                 const std::function<void(Engine&, LevelReport&)>& check) const {
  Engine::Options engineOptions;
  engineOptions.assetDir = options_.AssetDirOrDefault();
  Engine engine(engineOptions);
  try {
    engine.LoadSceneNow(level);
    engine.Step(1.0f / 60.0f);  // let every component start
    check(engine, report);
  } catch (const LoadError& e) {
    report.problems.push_back(e.what());
  }
  return report.problems.empty();
}

LevelReport LevelValidator::Validate(int level) {
  LevelReport report;
  report.level = level;
  std::optional<SwipeGraph> graph;
  // Each ride check uses its copy of the level up, so each gets a fresh one.
  const bool sound =
      CheckLoaded(level, report,
                  [&](Engine& e, LevelReport& r) {
                    // This assignment replaces the list, so it has to come before the other checks
                    // add to it.
                    r.problems = CheckStructure(e);
                    const std::string& file = e.Assets().BuildList()[static_cast<size_t>(r.level)];
                    for (std::string& problem : StaticLevelChecks::Check(e, file))
                      r.problems.push_back(std::move(problem));
                    const LevelDifficulty* difficulty = e.FindFirst<LevelDifficulty>();
                    // A level without a LevelDifficulty is not a draft and is held to the rules in
                    // full.
                    r.draft = difficulty && difficulty->rules == LevelDifficulty::Rules::Draft;
                    // The graph is used by the search after this engine is gone, so it must not
                    // depend on objects of the level.
                    graph = SwipeGraph::Of(e);
                    if (!graph)
                      r.problems.push_back(
                          "the swipes that win cannot be worked out without three rails, a finish line and a "
                          "player on a rail");
                  }) &&
      CheckLoaded(level, report, CheckPickups) && CheckLoaded(level, report, CheckWarnings);
  const int pilotChanges = sound ? RaceWithPilot(level, report) : -1;
  // An empty problem list means that the graph was made, since its absence is reported above, and
  // that the pilot won, so pilotChanges is not -1.
  if (report.problems.empty()) SearchFewestSwipes(level, *graph, pilotChanges, report);
  if (report.problems.empty()) {
    DifficultyRules::Measured measured;
    measured.raceSeconds = report.raceSeconds;
    measured.longestIdle = report.longestIdle.Seconds();
    measured.fewestSwipes = report.fewestSwipes;
    measured.fewestProven = report.fewestProven;
    std::vector<std::string> shortfalls = DifficultyRules::Check(level, measured);
    // In a draft, shortfalls go to a list of their own: the line still says "ok" and names them at
    // its end. In other levels they are problems.
    auto& into = report.draft ? report.shortOfRules : report.problems;
    into.insert(into.end(), shortfalls.begin(), shortfalls.end());
  }
  return report;
}

std::vector<std::string> LevelValidator::CheckPrefabs(AssetDatabase& assets) {
  std::vector<std::string> problems;
  for (const std::string& name : assets.PrefabNames()) {
    // Caught for one prefab at a time, so a broken file becomes a problem and the rest are still
    // checked.
    try {
      const PrefabAsset& prefab = assets.Prefab(name);
      std::vector<std::string> missing;
      CheckPrefabEntity(prefab.root, NameIn(prefab.root, name), missing);
      for (const std::string& entity : missing)
        problems.push_back("prefab " + name + ": " + entity + " has " + kNoAppearance);
    } catch (const LoadError& e) {
      problems.push_back("prefab " + name + ": " + e.what());
    }
  }
  return problems;
}

// Fails only if the engine that counts the scenes cannot be set up; a bad level is not a failure
// here but a report with problems.
Result<std::vector<LevelReport>> LevelValidator::ValidateAll() {
  int count = 0;
  try {
    Engine::Options engineOptions;
    engineOptions.assetDir = options_.AssetDirOrDefault();
    Engine engine(engineOptions);
    count = engine.SceneCountInBuild();
  } catch (const LoadError& e) {
    return Status::Error(e.what());
  }
  std::vector<LevelReport> reports;
  // Scene 0 is left out: a build of four scenes validates levels 1, 2 and 3.
  for (int level = 1; level < count; ++level) reports.push_back(Validate(level));
  return reports;
}

}  // namespace sr
