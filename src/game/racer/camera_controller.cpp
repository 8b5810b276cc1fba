/*
 * Clears the camera's follow and look-at targets when the hub signals a win or a loss; without a
 * hub or a camera nothing happens.
 */
#include "game/racer/camera_controller.h"

#include "game/core/observer.h"
#include "platform/camera/virtual_camera.h"

void CameraController::Awake() { camera = GetEntity().GetComponent<sr::VirtualCamera>(); }

void CameraController::OnEnable() {
  Observer* hub = Observer::Instance();
  if (!hub) return;
  hub->OnWinLevel.Subscribe(this, &CameraController::StopFollow);
  hub->OnLoseLevel.Subscribe(this, &CameraController::StopFollow);
}

void CameraController::StopFollow() {
  if (!camera) return;
  camera->follow = nullptr;
  camera->lookAt = nullptr;
}
