#pragma once
#include <vector>

#include "game/core/singleton.h"
#include "game/rails/railways.h"
#include "scene/type_registry.h"
#include "splines/rail_spline.h"

class RailwaysManager : public Singleton::Singleton<RailwaysManager> {
 public:
  static constexpr const char* kClassName = "RailwaysManager";
  const std::vector<sr::Ref<sr::RailSpline>>& AllRailways() const { return allRailways; }
  sr::RailSpline* MainRailway() const { return mainRailway.Get(); }
  bool IsSwitchValid(double newPercent) const { return newPercent > 0.0 && newPercent < 1.0; }

  static void Reflect(sr::TypeBuilder<RailwaysManager>& b) { b.Field("allRailways", &RailwaysManager::allRailways); }

 private:
  std::vector<sr::Ref<sr::RailSpline>> allRailways;
  sr::Ref<sr::RailSpline> mainRailway;
};
