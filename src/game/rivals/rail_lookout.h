#pragma once
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "game/rails/rail_reach.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/splines/rail_spline.h"

class EnemyRailwaySwitcher;
class Nitro;

// A rival's eyes on the rails ahead, for a rival that races rather than rides blind. It sees its own rail
// end or break within its sight and, once its reaction time has passed, switches away by the rail
// switcher's rules; it tells the switcher whether a rail runs on clear where the rival would land, so that
// no switch of a rival that looks lands on a rail that ends or breaks within its sight, or in a wall it
// could see (one its look-ahead volume would meet as it lands); and with nothing to dodge it drifts towards
// a nitro or booster it sees on a neighbouring rail. A slow reaction sees the danger as soon but acts too
// late: the look-ahead volume then throws the rival off at the rail's end as it does a rival without a
// lookout. Getting away from a rail end, a rival that finds every side refused takes a wall over the fall.
class RailLookout : public sr::Component {
 public:
  // Seconds from seeing a rail end, a gap or a pickup to acting on it; set per rival by the level.
  float reaction = 0.3f;

  // How far ahead a rival sees a rail end or a gap (their warning boards stand high): this long at its
  // present speed, and never less than kNearestSight units.
  static constexpr float kSightSeconds = 1.5f;
  static constexpr float kNearestSight = 20.0f;
  // A wall is seen as the look-ahead volume sees it: up to this far ahead of the trolley.
  static constexpr float kWallSight = 10.0f;
  // A refused switch away from a rail end is tried again this often while the end is in sight.
  static constexpr float kRetrySeconds = 0.1f;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;

  // Whether rail `rail` (an index of the rail set) runs on clear from where the rival is: laid on for its
  // sight, without a gap, and with no standing wall where the rival would land on it.
  bool RunsClear(int rail) const;
  // World units ahead that the rival sees rail ends and gaps now.
  float Sight() const;

  static void Reflect(sr::TypeBuilder<RailLookout>& b);

 private:
  // Along the track the rails run towards +z, so everything is placed by its z.
  // A wall or a pickup, and the stretch of the rail it stands on.
  struct TrackThing {
    sr::Ref<sr::Entity> entity;
    sr::Ref<Nitro> nitro;  // a nitro can, which the rival no longer sees once it has been taken
    int rail = -1;
    float fromZ = 0.0f, toZ = 0.0f;
    bool isWall = false;
    bool Standing() const;
  };
  enum class Aim { None, Away, Pickup };

  void MapTrack();
  // Whether the rail ends or breaks within `sight` ahead of z.
  bool Breaks(int rail, float z, float sight) const;
  // The first pickup still there on the rail, from z to z + sight; -1 if none.
  int PickupAhead(int rail, float z, float sight) const;
  // Keeps track of what the rival means to do and since when: a new aim starts its reaction anew.
  bool ReactedTo(Aim aim, int thing, double now);

  EnemyRailwaySwitcher* switcher_ = nullptr;
  sr::SplineFollower* follower_ = nullptr;
  std::array<RailReach, 3> reach_{};
  std::vector<TrackThing> things_;
  bool mapped_ = false;
  bool fallen_ = false;
  Aim aim_ = Aim::None;
  int aimedThing_ = -1;
  double aimedSince_ = 0.0;
  double nextTry_ = 0.0;
  int refusedPickup_ = -1;       // a pickup it could not switch to: it rides on past it
  bool wallBeforeFall_ = false;  // every side was refused while getting away from a rail end
};
