/*
 * Projects every racer onto the main rail once at the start, gives each rival ahead of the player
 * a mark on the bar, and then moves or hides those marks frame by frame. Start picks the rivals,
 * AddMarker builds a mark and records it in markers_, and Update walks that list. The fall
 * callbacks write to the same list by index, so entries are only ever appended, never removed or
 * reordered.
 */
#include "game/hud/rival_markers.h"

#include <string>

#include "game/core/player_manager.h"
#include "game/racer/stickman_events.h"
#include "game/rails/railways_manager.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/appearance/appearance.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"
#include "platform/ui/image.h"

namespace {
// The paint's share of the mark; the rest is its edge.
constexpr float kPaintShare = 0.6f;

// Where a racer stands on the main rail, projected now.
double ProgressOn(sr::SplineProjector& projector, sr::RailSpline* main) {
  projector.SetSpline(main);
  projector.Project();
  return projector.GetPercent();
}
}  // namespace

// The choice is made once: a rival level with the player or behind at this moment gets no mark
// later, even if it overtakes.
void RivalMarkers::Start() {
  RailwaysManager* railways = RailwaysManager::Instance();
  PlayerManager* player = PlayerManager::Instance();
  sr::RailSpline* main = railways ? railways->MainRailway() : nullptr;
  sr::SplineProjector* playerProjector =
      player ? player->GetEntity().GetComponent<sr::SplineProjector>() : nullptr;
  // Without a main rail, the player's projector or the bar, markers_ stays empty and Update has
  // nothing to walk.
  if (!main || !playerProjector || !bar.Get()) return;
  const double playerProgress = ProgressOn(*playerProjector, main);
  const std::vector<StickmanEvents*> racers = GetEngine().FindAll<StickmanEvents>();
  for (StickmanEvents* racer : racers) {
    if (racer->IsPlayer()) continue;
    sr::SplineProjector* projector = racer->GetEntity().GetComponent<sr::SplineProjector>();
    if (projector && ProgressOn(*projector, main) > playerProgress) AddMarker(*projector);
  }
}

void RivalMarkers::AddMarker(sr::SplineProjector& rival) {
  sr::Entity& rivalEntity = rival.GetEntity();
  sr::Engine& engine = GetEngine();
  sr::Entity& mark = engine.CreateEntity(rivalEntity.Name() + "Marker", &bar->GetEntity());
  auto* place = mark.AddComponent<sr::RectTransform>();
  place->sizeDelta = markerSize;
  auto* edge = mark.AddComponent<sr::Image>();
  edge->color = edgeColor;
  edge->sprite = "rounded";
  edge->raycastTarget = false;

  sr::Entity& paint = engine.CreateEntity("Paint", &mark);
  auto* inside = paint.AddComponent<sr::RectTransform>();
  inside->anchorMin = {0.0f, 0.0f};
  inside->anchorMax = {1.0f, 1.0f};
  // The anchors span the whole mark, so this negative size shrinks the paint from it. The width
  // alone sets the amount on both axes, which keeps the edge equally thick: 22 * 0.4 = 8.8 off a
  // 22 by 72 mark leaves 13.2 by 63.2.
  inside->sizeDelta = -markerSize.x * (1.0f - kPaintShare) * glm::vec2(1.0f);
  auto* colour = paint.AddComponent<sr::Image>();
  const sr::Appearance* look = rivalEntity.GetComponent<sr::Appearance>();
  // Only the paint's colour is taken, at full opacity; a rival without an Appearance is shown
  // white.
  colour->color = look ? glm::vec4(glm::vec3(look->paint), 1.0f) : glm::vec4(1.0f);
  colour->sprite = "rounded";
  colour->raycastTarget = false;

  // The callback keeps the index, not a pointer to the entry, because a later push_back may move
  // the whole vector.
  const size_t index = markers_.size();
  markers_.push_back({sr::Ref<sr::SplineProjector>(&rival), sr::Ref<sr::Entity>(&rivalEntity),
                      sr::Ref<sr::Entity>(&mark), sr::Ref<sr::RectTransform>(place), false});
  if (auto* animation = rivalEntity.GetComponent<EnemyAnimationEvents>())
    animation->FallDown.Subscribe([this, index] { markers_[index].fallen = true; }, nullptr, this);
  // Start has just projected this rival, so its percent is already the one on the main rail.
  place->anchorMin = place->anchorMax = {static_cast<float>(rival.GetPercent()), 0.5f};
}

void RivalMarkers::Update() {
  RailwaysManager* railways = RailwaysManager::Instance();
  sr::RailSpline* main = railways ? railways->MainRailway() : nullptr;
  for (Marker& marker : markers_) {
    sr::Entity* mark = marker.mark.Get();
    if (!mark) continue;
    const sr::Entity* rivalEntity = marker.rivalEntity.Get();
    sr::SplineProjector* rival = marker.rival.Get();
    // A rival that is merely inactive gets its mark back when it is active again; fallen is never
    // cleared, so a fall hides the mark for good.
    const bool racing = !marker.fallen && rival && rivalEntity && rivalEntity->ActiveInHierarchy() && main;
    if (mark->ActiveSelf() != racing) mark->SetActive(racing);
    if (!racing) continue;
    rival->SetSpline(main);
    if (sr::RectTransform* place = marker.place.Get())
      place->anchorMin = place->anchorMax = {static_cast<float>(rival->GetPercent()), 0.5f};
  }
}

void RivalMarkers::Reflect(sr::TypeBuilder<RivalMarkers>& b) {
  b.Field("bar", &RivalMarkers::bar)
      .Field("markerSize", &RivalMarkers::markerSize)
      .Field("edgeColor", &RivalMarkers::edgeColor);
}
