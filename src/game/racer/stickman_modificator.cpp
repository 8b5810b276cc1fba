#include "game/racer/stickman_modificator.h"

#include "game/core/game_constants.h"
#include "game/racer/stickman_events.h"
#include "platform/camera/virtual_camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace {
constexpr float kWideningRate = 24.0f;  // degrees per second
}

void StickmanModificator::Awake() {
  stickmanEvents = GetEntity().GetComponent<StickmanEvents>();
  camera = GetEngine().FindFirst<sr::VirtualCamera>();
}

void StickmanModificator::OnEnable() {
  if (stickmanEvents)
    stickmanEvents->OnNitroAnimation.Subscribe([this] { RestartNitroAnimation(); }, this, this);
}

void StickmanModificator::RestartNitroAnimation() {
  // The later nitro takes over: two runs on the one camera would widen and narrow it against each other for
  // ever.
  StopCoroutine(nitroRun);
  nitroRun = StartCoroutine(NitroAnimation());
}

void StickmanModificator::SetNitroVisible(bool visible) {
  if (sr::Entity* visual = nitro.Get()) visual->SetActive(visible);
}

sr::Routine StickmanModificator::NitroAnimation() {
  pastTime = 0.0f;
  SetNitroVisible(true);
  if (!stickmanEvents->IsPlayer()) {
    co_await sr::WaitSeconds(GameConstants::nitroTime);
    SetNitroVisible(false);
    co_return;
  }
  const float step = static_cast<float>(sr::GameTime::kFixedDeltaTime);
  // Not snapped to the bounds: a run ends at the first value past them.
  while (camera && camera->fieldOfView < static_cast<float>(destCameraFOV)) {
    co_await sr::NextPhysicsStep();
    pastTime += step;
    if (sr::VirtualCamera* view = camera.Get()) view->fieldOfView += step * kWideningRate;
  }
  co_await sr::WaitSeconds(GameConstants::nitroTime - pastTime);
  while (camera && camera->fieldOfView > static_cast<float>(originCameraFOV)) {
    co_await sr::NextPhysicsStep();
    if (sr::VirtualCamera* view = camera.Get()) view->fieldOfView -= step * kWideningRate;
  }
  SetNitroVisible(false);
}

void StickmanModificator::Reflect(sr::TypeBuilder<StickmanModificator>& b) {
  b.Field("nitro", &StickmanModificator::nitro);
}
