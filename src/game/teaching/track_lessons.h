#pragma once
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "game/rails/rail_reach.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

class LessonHint;
class Nitro;
class PlayerRailwaySwitcher;
class StickmanMovement;
namespace sr {
class PrefsStore;
class SplineFollower;
}  // namespace sr

// What the track teaches a new player, once each.
enum class Lesson { RailEnd, Gap, Wall, Nitro };

// Teaches in play: the first time the player rides towards a rail end, a gap, a wall or a nitro, it shows
// that lesson's hint well before the thing (kLeadSeconds at the speed the player has, or its speed limit if
// that is more), with the hand swiping to the side that is safe, or to the nitro. The hint stays until the
// thing is passed, taken or ridden away from, and goes with the race's end. A lesson shown is stored as
// learnt in the preferences, so that it is never shown again, in any level. It reads the track as it is
// when the level starts, whatever the level's layout, so no level needs anything of its own for it.
class TrackLessons : public sr::Component {
 public:
  sr::Ref<LessonHint> hint;

  static constexpr float kLeadSeconds = 3.0f;
  // A lesson that could only come this shortly before its thing would come too late to act on: it waits
  // for the next one.
  static constexpr float kTooLateSeconds = 1.0f;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  // The preference that stores the lesson as learnt (1).
  static const char* LearntKey(Lesson lesson);
  static bool Learnt(const sr::PrefsStore* prefs, Lesson lesson);
  // The lesson whose hint shows now, if any.
  std::optional<Lesson> Showing() const;

  static void Reflect(sr::TypeBuilder<TrackLessons>& b);

 private:
  // Along the track the rails run towards +z, so everything is placed by its z.
  struct TrackThing {
    Lesson lesson;
    int rail = -1;
    float z = 0.0f;
    sr::Ref<sr::Entity> entity;  // a wall or a nitro can
    sr::Ref<Nitro> nitro;
    bool Standing() const;
  };

  void MapTrack();
  // The nearest thing ahead of z that would teach a lesson not yet learnt, within `reach`; -1 if none.
  int NextLesson(int rail, float z, float reach) const;
  // Whether the shown thing is behind the player, taken, or no longer on the player's way.
  bool Done(const TrackThing& thing, int rail, float z) const;
  // Where rail `rail` first ends or breaks from z on (z itself where it is not laid there).
  float ClearTo(int rail, float z) const;
  bool WallOn(int rail, float fromZ, float toZ) const;
  // The side (-1 left, 1 right) whose rail runs on past a danger on `rail` at dangerZ; 0 with none beside.
  int SafeSide(int rail, float z, float dangerZ) const;
  int DirectionFor(const TrackThing& thing, int rail, float z) const;
  void ShowHint(const TrackThing& thing, int direction);
  void End();

  PlayerRailwaySwitcher* switcher_ = nullptr;
  sr::SplineFollower* follower_ = nullptr;
  StickmanMovement* movement_ = nullptr;
  std::array<RailReach, 3> reach_{};
  std::vector<TrackThing> things_;  // by z
  std::array<bool, 4> taught_{};    // this run, also where no preference can be stored
  int shown_ = -1;
  bool over_ = false;
};
