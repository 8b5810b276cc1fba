#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"

namespace sr {

class Engine;
class Entity;
class RailSpline;
class Button;
class Scene;

// Plays as a person would, only through the input layer: it presses the start and next-level buttons
// and swipes to the rail that runs furthest ahead without a wall, in time, within a person's limits of sight
// and reaction.
class AutoplayPilot {
 public:
  // Before a frame that runs at game time `frameTime`.
  void BeforeFrame(Engine& engine, double frameTime);

 private:
  // The buttons the pilot presses, found once per level (shown or not) and then only checked for being shown.
  struct KnownButton {
    const char* name;
    Ref<Button> button;
  };
  bool PressIfShown(Engine& engine, KnownButton& known, double frameTime);
  void Steer(Engine& engine, Entity& player, double frameTime);
  // Where a rail begins and ends along z, and where its gaps do: found with the walls, not every frame.
  struct RailReach {
    float beginZ = 0.0f;
    float endZ = 0.0f;
    std::vector<glm::vec2> gapsZ;  // (where it breaks, where its barrier's trigger ends)
  };
  static void MeasureReach(const RailSpline& rail, RailReach& reach);
  // How far ahead of z the rail runs before it ends; negative where it has not begun yet.
  static float RunAhead(const RailReach& rail, float z);
  // The walls of the level and the rails each stands on, found once per level instead of every frame.
  struct KnownWall {
    Ref<Entity> wall;
    std::uint64_t placedAt =
        UINT64_MAX;  // the wall's transform stamp when it was placed on the rails; never yet
    glm::vec3 position{0.0f};
    bool onRail[3] = {false, false, false};
  };
  void RefreshWalls(Scene& scene, Entity& railsRoot);
  Button* FindButton(Engine& engine, KnownButton& known);

  double nextActionTime_ = 0;
  // The rail the pilot last made up its mind for, and since when: it acts on a choice only after its reaction
  // time.
  int wantedRail_ = -1;
  double wantedSince_ = 0;
  double buttonSeenSince_ = -1;
  bool pendingRelease_ = false;
  glm::vec2 releaseAt_{0.0f};
  std::vector<KnownWall> walls_;
  Ref<Entity> wallsRails_;            // the rails the list was made for: another level means another list
  std::uint64_t wallsMadeCount_ = 0;  // objects made when it was: a new object may be a new wall
  std::uint64_t wallsRailsStamp_ = 0;
  RailReach reach_[3];
  bool reachMeasured_ = false;  // for the rails the walls were last found on
  KnownButton buttons_[3] = {{"StartButton", {}}, {"NextLevelButton", {}}, {"RestartButton", {}}};
};

}  // namespace sr
