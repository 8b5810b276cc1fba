#include "game/hud/position_system.h"

#include <algorithm>

#include "game/rails/railways_manager.h"
#include "platform/scene/engine.h"

PositionSystem::PositionSystem()
    : allPositionLetters{"st", "nd", "rd", "th", "th", "th", "th", "th", "th", "th"} {}

void PositionSystem::Start() {
  RailwaysManager* railways = RailwaysManager::Instance();
  sr::RailSpline* main = railways ? railways->MainRailway() : nullptr;
  for (sr::SplineProjector* projector : GetEngine().FindAll<sr::SplineProjector>()) {
    projector->SetSpline(main);
    splineProjectors.emplace_back(projector);
  }
  ranking.reserve(splineProjectors.size());
}

int PositionSystem::GetPlayerPositionNumber() {
  RailwaysManager* railways = RailwaysManager::Instance();
  sr::RailSpline* main = railways ? railways->MainRailway() : nullptr;
  ranking.clear();
  for (auto& ref : splineProjectors) {
    if (sr::SplineProjector* projector = ref.Get()) {
      projector->SetSpline(main);
      ranking.push_back(projector);
    }
  }
  // Stable: of two racers level on the main rail, the one gathered first keeps the better place. An
  // insertion sort, as std::stable_sort takes a buffer from the heap every frame and there are few racers.
  for (size_t i = 1; i < ranking.size(); ++i) {
    sr::SplineProjector* racer = ranking[i];
    size_t j = i;
    for (; j > 0 && racer->GetPercent() > ranking[j - 1]->GetPercent(); --j) ranking[j] = ranking[j - 1];
    ranking[j] = racer;
  }
  for (size_t i = 0; i < ranking.size(); ++i) {
    if (ranking[i]->GetEntity().Name() == "Player") {
      currentPositionIndex = static_cast<int>(i);
      return currentPositionIndex + 1;
    }
  }
  currentPositionIndex = -1;
  return 0;
}

std::string PositionSystem::GetPositionLetter() const {
  if (currentPositionIndex < 0) return "";
  if (currentPositionIndex >= static_cast<int>(allPositionLetters.size())) return "th";
  return allPositionLetters[currentPositionIndex];
}
