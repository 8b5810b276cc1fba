#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/splines/rail_spline.h"
#include "platform/ui/rect_transform.h"

// Marks on the level progress bar for the rivals that start ahead of the player, so that the ones waiting
// far down the track are no surprise: a small mark per rival, at its progress on the main rail as the bar
// shows the player's, in the rival's paint, gone once it falls (off its rail or knocked over). Made as the
// level starts, as children of the bar.
class RivalMarkers : public sr::Component {
 public:
  // The bar's rectangle: progress 0 is its left edge, 1 its right.
  sr::Ref<sr::RectTransform> bar;
  glm::vec2 markerSize{22.0f, 72.0f};
  // A dark edge around the paint, so that a mark in the bar's own colour still shows.
  glm::vec4 edgeColor{0.05f, 0.07f, 0.16f, 0.9f};

  void Start() override;
  void Update() override;

  static void Reflect(sr::TypeBuilder<RivalMarkers>& b);

 private:
  struct Marker {
    sr::Ref<sr::SplineProjector> rival;
    sr::Ref<sr::Entity> rivalEntity;
    sr::Ref<sr::Entity> mark;
    sr::Ref<sr::RectTransform> place;
    bool fallen = false;
  };
  void AddMarker(sr::SplineProjector& rival);

  std::vector<Marker> markers_;
};
