/*
 * Picks rails out of the reflected list: the neighbour for a swipe, and the longest one as the
 * main rail.
 */
#include "game/rails/railways_manager.h"

#include "platform/log/log.h"
#include "platform/scene/field_codecs.h"

sr::RailSpline* RailwaysManager::GetNewRailway(const SwipeData& swipeData, int& activeIndex) const {
  if (swipeData.Direction == SwipeDirection::Left) {
    if (activeIndex > 0) --activeIndex;
  } else if (swipeData.Direction == SwipeDirection::Right) {
    // From index 1 this gives 2, and 2 stays 2. Swipes in other directions leave the index alone
    // and return the current rail.
    if (activeIndex <= 1) ++activeIndex;
  }
  // A short rail set is a scene error; answer "no rail" instead of reading past the list.
  if (activeIndex < 0 || activeIndex >= static_cast<int>(allRailways.size())) return nullptr;
  return allRailways[activeIndex].Get();
}

sr::RailSpline* RailwaysManager::CalculateMainRailway() {
  sr::Log::Info("<color=red>CalculateMainRailway</color>");
  if (allRailways.empty()) {
    sr::Log::Warning("RailwaysManager has no rails to choose the main rail from");
    return nullptr;
  }
  mainRailway = allRailways[0];
  for (const auto& railway : allRailways) {
    sr::RailSpline* rail = railway.Get();
    sr::RailSpline* main = mainRailway.Get();
    // An empty reference gives way to the first live rail. Strict comparison keeps the earlier of
    // two equals, so lengths 10, 12, 12 choose the second.
    if (rail && (!main || rail->Length() > main->Length())) mainRailway = railway;
  }
  return mainRailway.Get();
}

void RailwaysManager::Reflect(sr::TypeBuilder<RailwaysManager>& b) {
  b.Field("allRailways", &RailwaysManager::allRailways);
}
