#pragma once
#include <memory>

#include "game/records/ghost_run.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

// Rides a kept run beside the player: it carries its entity along the run's track from the start press on.
// It has no body, no rail and no place in the race, so it touches nothing and changes nothing of the race.
class GhostRider : public sr::Component {
 public:
  void SetRun(std::shared_ptr<const GhostRun> run) { run_ = std::move(run); }
  const GhostRun* Run() const { return run_.get(); }

  void OnEnable() override;
  void Update() override;

  static void Reflect(sr::TypeBuilder<GhostRider>& b);

 private:
  std::shared_ptr<const GhostRun> run_;
  bool started_ = false;
  double startedAt_ = 0;
};
