#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/object.h"

class RailwaysManager;
class StickmanEvents;
class StickmanMovement;

namespace sr {

class Engine;
class Entity;
class RailSpline;
class SplineFollower;

// The player's trolley taken over for a check of a loaded level: it rides a chosen stretch of a rail at its
// top speed, whatever walls and pickups say, stepping the whole level as the race would. Found() is false for
// a level without a player or a rail set.
class PlayerRide {
 public:
  explicit PlayerRide(Engine& engine);
  ~PlayerRide();
  PlayerRide(const PlayerRide&) = delete;
  PlayerRide& operator=(const PlayerRide&) = delete;

  bool Found() const { return player_ && rails_ && follower_ && movement_ && events_; }
  Entity& Player() const { return *player_; }
  StickmanEvents& Events() const { return *events_; }
  float TopSpeed() const;

  // The rail of the set nearest to a world position by x: the rail a pickup or a barrier stands on.
  RailSpline* RailUnder(const glm::vec3& position) const;
  // Puts the trolley on the rail at `from` and rides until `to` (percents along the rail).
  void Ride(RailSpline& rail, double from, double to);

 private:
  Engine& engine_;
  Entity* player_ = nullptr;
  RailwaysManager* rails_ = nullptr;
  SplineFollower* follower_ = nullptr;
  StickmanMovement* movement_ = nullptr;
  StickmanEvents* events_ = nullptr;
};

}  // namespace sr
