#pragma once
#include <string>

#include "platform/scene/component.h"

namespace sr {

// Makes the generated levels (endless, daily) for the game to load, away from the frame where the platform
// allows it. The session keeps one across scene loads; a level once made is a scene the engine can load
// (Engine::HasScene).
class LevelSupply : public Component {
 public:
  // Makes the level of build scene `buildIndex` unless it is made or being made.
  virtual void Ask(int buildIndex) = 0;
  // The same, but only where making it costs the frames nothing (a worker thread); elsewhere nothing.
  virtual void AskAhead(int buildIndex) = 0;
  // Why the level cannot be made; empty while it is made, being made, or not asked for.
  virtual std::string Failure(int buildIndex) const = 0;
  // The day of the daily race this run plays (days since 1970-01-01, UTC).
  virtual int DailyDay() const = 0;

  // The running game's supply; none in a run that makes no levels (a proof race, a test scene).
  static LevelSupply* Find();
};

}  // namespace sr
