#include "game/levels/level_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/levels/decimal_number.h"
#include "platform/core/portable_math.h"

namespace sr {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kPi = std::numbers::pi;
constexpr std::array<double, 3> kRailX = {-4.0, 0.0, 4.0};
// The hills rise from flat over this stretch, so that every racer begins level.
constexpr double kRampLength = 60.0;

// How far a nitro pickup sits above its rail: its trigger sphere (radius 1, centred 1 above the pickup) must
// reach well into the trolley's box (0.8 high), also where the trolley tilts on a slope.
constexpr double kNitroLift = 0.4;

// The rivals' trolley and cap colours, in the order the rivals are listed, so each keeps its own through the
// race.
Json RivalPaint(size_t rival) {
  constexpr std::array<std::array<double, 4>, 5> kPaints = {{{0.25, 0.55, 1.0, 1.0},
                                                             {0.62, 0.36, 0.95, 1.0},
                                                             {0.25, 0.78, 0.4, 1.0},
                                                             {0.98, 0.8, 0.18, 1.0},
                                                             {0.2, 0.85, 0.85, 1.0}}};
  return kPaints[rival % kPaints.size()];
}

// The fields of the level's LevelTheme for each look but the day's, which is the component's own.
Json ThemeFields(const std::string& theme) {
  if (theme == "sunset")
    return Json::parse(R"({"skyZenith": [0.22, 0.2, 0.5], "skyHorizon": [1.0, 0.62, 0.38],
        "skyBelowHorizon": [0.85, 0.5, 0.35], "sunColour": [1.0, 0.62, 0.36], "sunGlow": 1.0,
        "cloudColour": [1.0, 0.76, 0.62], "skyAmbient": [0.56, 0.44, 0.5], "groundAmbient": [0.46, 0.33, 0.26],
        "groundColour": [0.45, 0.5, 0.2], "fogStart": 40.0, "fogEnd": 220.0})");
  if (theme == "night")
    return Json::parse(R"({"skyZenith": [0.02, 0.03, 0.1], "skyHorizon": [0.14, 0.18, 0.36],
        "skyBelowHorizon": [0.08, 0.1, 0.2], "sunColour": [0.6, 0.68, 0.95], "sunGlow": 0.35,
        "cloudColour": [0.36, 0.4, 0.56], "skyAmbient": [0.34, 0.38, 0.6], "groundAmbient": [0.22, 0.24, 0.32],
        "groundColour": [0.12, 0.3, 0.22], "fogStart": 35.0, "fogEnd": 200.0})");
  if (theme == "mist")
    return Json::parse(R"({"skyZenith": [0.6, 0.66, 0.74], "skyHorizon": [0.86, 0.88, 0.91],
        "skyBelowHorizon": [0.8, 0.82, 0.86], "sunColour": [0.95, 0.95, 0.97], "sunGlow": 0.3,
        "cloudColour": [0.96, 0.96, 0.98], "skyAmbient": [0.64, 0.67, 0.72], "groundAmbient": [0.52, 0.52, 0.55],
        "groundColour": [0.84, 0.87, 0.92], "fogStart": 25.0, "fogEnd": 170.0})");
  return Json::object();
}

std::string RailPath(int rail) {
  return std::string("Rails/") + Layout::kRailNames[static_cast<size_t>(rail)];
}

Json Numbered(const char* prefab, const std::string& name, size_t number, Json position) {
  return Json{{"prefab", prefab}, {"name", name + std::to_string(number)}, {"position", std::move(position)}};
}

Json RacerOverrides(int rail, double percent, const Layout::Racer& racer) {
  return Json{{".",
               {{"SplineFollower", {{"spline", RailPath(rail)}, {"percent", percent}}},
                {"SplineProjector", {{"spline", RailPath(rail)}}},
                {"StickmanMovement",
                 {{"startMovementSpeed", racer.start},
                  {"limitMovementSpeed", racer.limit},
                  {"forwardSpeedStep", racer.step}}}}}};
}

}  // namespace

LevelScene::LevelScene(const Layout& layout) : layout_(layout) {
  for (int rail = 0; rail < static_cast<int>(layout.rails.size()); ++rail) {
    points_.push_back(RailPoints(rail));
    shapes_.emplace_back(points_.back());
  }
}

double LevelScene::Height(double z) const {
  double h = 0.0;
  const double ramp = std::min(1.0, z / kRampLength);
  for (const Layout::Hill& hill : layout_.hills)
    h += hill.amplitude * ramp * PortableMath::Sin(2 * kPi * z / hill.wavelength + hill.phase);
  for (const Layout::Bump& bump : layout_.bumps) {
    const double d = std::abs(z - bump.z) / bump.halfWidth;
    if (d < 1.0) h += bump.height * 0.5 * (1.0 + PortableMath::Cos(kPi * d));
  }
  return DecimalNumber::Round(h, 3);
}

std::vector<glm::dvec3> LevelScene::RailPoints(int rail) const {
  const double x = kRailX[static_cast<size_t>(rail)];
  const double end = layout_.rails[static_cast<size_t>(rail)].end;
  const double step = layout_.spacing;
  std::vector<glm::dvec3> points;
  // A point every step, and the end; a point closer to the end than a quarter step would only kink the rail.
  for (double z = 0.0; z < end - step * 0.25; z += step)
    points.emplace_back(x, Height(z), DecimalNumber::Round(z, 2));
  points.emplace_back(x, Height(end), end);
  return points;
}

Json LevelScene::Place(int rail, double z, double lift) const {
  const double ground =
      z <= layout_.rails[static_cast<size_t>(rail)].end ? Shape(rail).HeightAt(z) : Height(z);
  return Json::array({kRailX[static_cast<size_t>(rail)], DecimalNumber::Round(ground + lift, 3), z});
}

double LevelScene::Drop(int rail, double z, std::array<double, 2> offsets) const {
  const RailShape& shape = Shape(rail);
  return std::max(std::abs(shape.HeightAt(z + offsets[0]) - shape.HeightAt(z)),
                  std::abs(shape.HeightAt(z + offsets[1]) - shape.HeightAt(z)));
}

Json LevelScene::Rails() const {
  Json rails = {{"name", "Rails"},
                {"components", Json::array({{{"type", "RailwaysManager"},
                                             {"allRailways", {RailPath(0), RailPath(1), RailPath(2)}}}})},
                {"children", Json::array()}};
  for (int r = 0; r < static_cast<int>(layout_.rails.size()); ++r) {
    Json points = Json::array();
    for (const glm::dvec3& p : Points(r)) points.push_back({p.x, p.y, p.z});
    Json spline = {{"type", "RailSpline"}, {"points", std::move(points)}};
    const Layout::Rail& rail = layout_.rails[static_cast<size_t>(r)];
    if (!rail.gaps.empty()) {
      Json distances = Json::array();
      for (size_t i : rail.GapOrder())
        distances.push_back(
            {DecimalNumber::Round(Shape(r).DistanceAt(rail.gaps[i].z), 2),
             DecimalNumber::Round(Shape(r).DistanceAt(rail.gaps[i].z + rail.gaps[i].length), 2)});
      spline["gaps"] = std::move(distances);
    }
    rails["children"].push_back({{"name", Layout::kRailNames[static_cast<size_t>(r)]},
                                 {"components", Json::array({std::move(spline)})}});
  }
  return rails;
}

Json LevelScene::Racers() const {
  Json racers = Json::array();
  racers.push_back({{"prefab", "player"},
                    {"name", "Player"},
                    {"position", Place(Layout::kMiddle, 0.0)},
                    {"overrides", RacerOverrides(Layout::kMiddle, 0.0, layout_.player)}});
  for (size_t i = 0; i < layout_.rivals.size(); ++i) {
    const Layout::Rival& r = layout_.rivals[i];
    const std::string name = "Rival" + std::to_string(i + 1);
    Json over = RacerOverrides(r.rail, DecimalNumber::Round(Shape(r.rail).PercentAt(r.z), 5), r.racer);
    over["."]["EnemyActivation"] = {{"delayType", Layout::kDelayNames[static_cast<size_t>(r.delay)]},
                                    {"delayTime", r.delayTime.value_or(0.0)}};
    over["."]["Appearance"] = {{"paint", RivalPaint(i)}};
    Json rival = {{"prefab", "rival"},
                  {"name", name},
                  {"position", Place(r.rail, r.z)},
                  {"overrides", std::move(over)}};
    // A rival given a reaction time looks ahead for its rail's end and breaks; one without rides blind to
    // them.
    if (r.reaction) rival["components"] = Json::array({{{"type", "RailLookout"}, {"reaction", *r.reaction}}});
    racers.push_back(std::move(rival));
    if (r.delay == Layout::Delay::DelayByTrigger)
      // The zone spans all three rails, so the player starts the rival whichever rail it rides.
      racers.push_back({{"prefab", "activation_zone"},
                        {"name", "ActivationZone" + std::to_string(i + 1)},
                        {"position", Place(Layout::kMiddle, r.zone.value_or(0.0))},
                        {"overrides", {{".", {{"EnemyActivationTrigger", {{"stickmanEvents", name}}}}}}}});
  }
  return racers;
}

Json LevelScene::Track() const {
  Json children = Json::array();
  for (size_t i = 0; i < layout_.walls.size(); ++i)
    children.push_back(Numbered("wall", "Wall", i + 1, Place(layout_.walls[i].rail, layout_.walls[i].z)));
  for (size_t i = 0; i < layout_.nitros.size(); ++i)
    children.push_back(
        Numbered("nitro", "Nitro", i + 1, Place(layout_.nitros[i].rail, layout_.nitros[i].z, kNitroLift)));
  for (size_t i = 0; i < layout_.boosters.size(); ++i) {
    const Layout::Booster& b = layout_.boosters[i];
    // On a slope the rail climbs or drops along the booster; the box grows by that much up and down so the
    // trolley stays inside it from one end to the other.
    const double drop = Drop(b.rail, b.z, {-b.length / 2, b.length / 2});
    Json booster = {{"BoxCollider", {{"size", {2.5, DecimalNumber::Round(3 + 2 * drop, 1), b.length}}}}};
    if (b.speedBoost) booster["SpeedBooster"] = {{"speedBoost", *b.speedBoost}};
    Json entity = Numbered("booster", "Booster", i + 1, Place(b.rail, b.z));
    entity["overrides"] = {{".", std::move(booster)}};
    children.push_back(std::move(entity));
  }
  for (size_t i = 0; i < layout_.teeters.size(); ++i)
    children.push_back(
        Numbered("teeter_switch", "Teeter", i + 1, Place(layout_.teeters[i].rail, layout_.teeters[i].z)));
  children.push_back({{"prefab", "finish"},
                      {"name", "Finish"},
                      {"position", {0.0, Height(layout_.finish), layout_.finish}}});
  for (int r = 0; r < static_cast<int>(layout_.rails.size()); ++r) {
    const Layout::Rail& rail = layout_.rails[static_cast<size_t>(r)];
    const std::string name = Layout::kRailNames[static_cast<size_t>(r)];
    children.push_back({{"prefab", "rail_end"}, {"name", "End" + name}, {"position", Place(r, rail.end)}});
    const std::vector<size_t> order = rail.GapOrder();
    for (size_t i = 0; i < order.size(); ++i) {
      const Layout::Gap& gap = rail.gaps[order[i]];
      // The barrier stands where the rail breaks; its trigger reaches over the whole gap, so that switching
      // onto the rail in the middle of the gap ends the ride too. It grows by the rail's climb or drop there.
      const double drop = Drop(r, gap.z, {gap.length / 2, gap.length});
      Json entity = Numbered("rail_end", "Gap" + name, i + 1, Place(r, gap.z));
      entity["overrides"] = {
          {".",
           {{"BoxCollider",
             {{"center", {0.0, 2.0, DecimalNumber::Round(gap.length / 2, 2)}},
              {"size",
               {2.0, DecimalNumber::Round(4 + 2 * drop, 1), DecimalNumber::Round(gap.length + 1, 2)}}}}}}};
      children.push_back(std::move(entity));
    }
  }
  return Json{{"name", "Track"}, {"children", std::move(children)}};
}

Json LevelScene::Scene() const {
  Json entities = Json::array();
  Json game = Json::array({{{"type", "Observer"}},
                           {{"type", "GameStarter"}},
                           {{"type", "LevelManager"}},
                           {{"type", "DebugTools"}, {"levelNumberToSet", layout_.number}},
                           {{"type", "PositionSystem"}},
                           {{"type", "EventTriggers"}}});
  // A level held to every rule says nothing: that is what a level without it is held to.
  if (layout_.draft) game.push_back({{"type", "LevelDifficulty"}, {"rules", "draft"}});
  entities.push_back({{"name", "Game"}, {"components", std::move(game)}});
  entities.push_back({{"name", "Input"},
                      {"components", Json::array({{{"type", "SwipeDetector"}}, {{"type", "SwipeLogger"}}})}});
  entities.push_back(Rails());
  entities.push_back(
      {{"name", "MainProjector"},
       {"tag", "MainProjector"},
       {"components", Json::array({{{"type", "SplineProjector"}}, {{"type", "MainProjector"}}})}});
  for (Json& racer : Racers()) entities.push_back(std::move(racer));
  entities.push_back(Track());
  // The shared rigs: a level sets only what differs (its caption) and their links to the racers and each
  // other.
  entities.push_back({{"prefab", "camera_rig"},
                      {"name", "Camera"},
                      {"overrides",
                       {{".", {{"VirtualCamera", {{"follow", "Player"}, {"lookAt", "Player/CameraTarget"}}}}},
                        {"Effects", {{"EffectsHolder", {{"stimulText", "Canvas/StimulText"}}}}}}}});
  entities.push_back({{"prefab", "level_ui"},
                      {"name", "Canvas"},
                      {"overrides",
                       {{".", {{"UIAnimationManager", {{"effectsHolder", "Camera/Effects"}}}}},
                        {"MainMenu/Subtitle",
                         {{"Text",
                           {{"text", layout_.caption.empty() ? "LEVEL " + std::to_string(layout_.number)
                                                             : layout_.caption}}}}}}}});
  // Last, so that the entities before it keep their places in the file.
  Json theme = {{"type", "LevelTheme"}};
  theme.update(ThemeFields(layout_.theme));
  entities.push_back({{"name", "Theme"}, {"components", Json::array({std::move(theme)})}});
  return Json{{"entities", std::move(entities)}};
}

}  // namespace sr
