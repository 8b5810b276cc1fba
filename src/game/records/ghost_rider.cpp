/*
 * Moves its entity along a kept run, holding it at the run's first position until the start press
 * sets the clock that Update reads.
 */
#include "game/records/ghost_rider.h"

#include "game/core/observer.h"
#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

void GhostRider::OnEnable() {
  Observer* hub = GetEngine().FindFirst<Observer>();
  if (!hub) return;
  hub->OnStartGame.Subscribe(
      [this] {
        // Later start events must not restart the run's clock.
        if (started_) return;
        started_ = true;
        startedAt_ = GetEngine().Time().time;
      },
      nullptr, this);
}

void GhostRider::Update() {
  if (!run_) return;
  const double time = started_ ? GetEngine().Time().time - startedAt_ : 0.0;
  GetEntity().SetPosition(run_->PositionAt(time));
}

void GhostRider::Reflect(sr::TypeBuilder<GhostRider>&) {}
