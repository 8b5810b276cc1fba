/*
 * Takes the projector from the player's entity once at the start, then copies its percent along
 * the main rail to the bar.
 */
#include "game/hud/progress_bar_manager.h"

#include "game/core/player_manager.h"
#include "game/rails/railways_manager.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void ProgressBarManager::Start() {
  if (PlayerManager* player = PlayerManager::Instance())
    projector = player->GetEntity().GetComponent<sr::SplineProjector>();
}

void ProgressBarManager::Update() {
  sr::SplineProjector* p = projector.Get();
  sr::Image* image = bar.Get();
  RailwaysManager* railways = RailwaysManager::Instance();
  if (!p || !image || !railways) return;
  // Aimed before the percent is read, so the fraction belongs to the rail that is main in this
  // frame.
  p->SetSpline(railways->MainRailway());
  image->SetFillAmount(static_cast<float>(p->GetPercent()));
}

void ProgressBarManager::Reflect(sr::TypeBuilder<ProgressBarManager>& b) {
  b.Field("bar", &ProgressBarManager::bar);
}
