#pragma once
#include <vector>

#include "game/core/singleton.h"
#include "game/input/swipe_data.h"
#include "platform/scene/reflection.h"
#include "platform/splines/rail_spline.h"

// The level's three rails, left to right: which rail a sideways swipe leads to, whether a racer may
// switch at a point, and the main rail (the longest) that progress and places are measured on.
class RailwaysManager : public Singleton::Singleton<RailwaysManager> {
 public:
  static constexpr const char* kClassName = "RailwaysManager";

  const std::vector<sr::Ref<sr::RailSpline>>& AllRailways() const { return allRailways; }
  sr::RailSpline* MainRailway() const { return mainRailway.Get(); }

  // Moves activeIndex one rail towards the swipe (never past the outer rails) and returns the rail at it;
  // null if the rail set has no rail at that index.
  sr::RailSpline* GetNewRailway(const SwipeData& swipeData, int& activeIndex) const;
  sr::RailSpline* CalculateMainRailway();
  // A switch lands strictly inside the target rail.
  static bool IsSwitchValid(double newPercent) { return newPercent > 0.0 && newPercent < 1.0; }

  static void Reflect(sr::TypeBuilder<RailwaysManager>& b);

 private:
  std::vector<sr::Ref<sr::RailSpline>> allRailways;
  sr::Ref<sr::RailSpline> mainRailway;
};
