#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/core/singleton.h"
#include "platform/splines/rail_spline.h"

// The player's place in the race: every racer's projector is aimed at the main rail and the racers are
// ranked by how far along it they project.
class PositionSystem : public Singleton::Singleton<PositionSystem> {
 public:
  static constexpr const char* kClassName = "PositionSystem";
  PositionSystem();

  void Start() override;
  // Ranks every racer and returns the player's place from 1; 0 when no racer is named "Player".
  int GetPlayerPositionNumber();
  // The ordinal suffix of the place of the latest ranking ("st", "nd", ...).
  std::string GetPositionLetter() const;

 private:
  std::array<std::string, 10> allPositionLetters;
  std::vector<sr::Ref<sr::SplineProjector>> splineProjectors;
  int currentPositionIndex = 0;
  std::vector<sr::SplineProjector*> ranking;  // reused every frame
};
