/*
 * Has the rail manager work out its main rail, then points this entity's projector at the rail
 * named "Middle".
 */
#include "game/rails/main_projector.h"

#include "game/rails/railways_manager.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

void MainProjector::Awake() {
  sr::Log::Info("<color=red>MainProjector started on " + GetEntity().Name() + "</color>");
  if (RailwaysManager* railways = RailwaysManager::Instance()) railways->CalculateMainRailway();
  splineProjector = GetEntity().GetComponent<sr::SplineProjector>();
  sr::RailSpline* middle = nullptr;
  // The first rail with this name wins; if there is none, the projector keeps whatever spline it
  // had.
  for (sr::RailSpline* rail : GetEngine().FindAll<sr::RailSpline>()) {
    if (rail->GetEntity().Name() == "Middle") {
      middle = rail;
      break;
    }
  }
  if (!middle) sr::Log::Warning("MainProjector found no rail named Middle");
  if (splineProjector && middle) splineProjector->SetSpline(middle);
}
