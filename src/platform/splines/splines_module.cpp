/*
 * Ties the three spline components to the name strings by which the registry's Find looks a type
 * up.
 */
#include "platform/splines/splines_module.h"

#include "platform/scene/field_codecs.h"
#include "platform/splines/rail_spline.h"

namespace sr {

void RegisterSplinesModule(TypeRegistry& registry) {
  registry.RegisterComponent<RailSpline>("sr::RailSpline");
  registry.RegisterComponent<SplineFollower>("sr::SplineFollower");
  registry.RegisterComponent<SplineProjector>("sr::SplineProjector");
}

}  // namespace sr
