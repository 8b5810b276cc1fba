/*
 * Keeps a base speed and a multiplier apart and writes their product to the path follower. OnMove
 * leads to StartMove, at once or by the rival's rule, and that starts a routine which raises the
 * base speed while the game is running. Signals can replace the speed or the multiplier at any
 * time, and a rail end zeroes the speed and stops the routines.
 */
#include "game/racer/stickman_movement.h"

#include <cmath>

#include "game/core/game_constants.h"
#include "game/core/game_starter.h"
#include "game/racer/enemy_activation.h"
#include "game/racer/stickman_events.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"

namespace {
constexpr double kSpeedUpdateInterval = 0.1;
// With a limit of 30, for example, the racer counts as fast from 25 up.
constexpr float kHighSpeedMargin = 5.0f;
}  // namespace

void StickmanMovement::Awake() {
  speedRoutines.reserve(16);  // a speed change mid-race must not allocate
  CacheComponents();
  Init();
}

void StickmanMovement::CacheComponents() {
  stickmanEvents = GetEntity().GetComponent<StickmanEvents>();
  follower = GetEntity().GetComponent<sr::SplineFollower>();
  enemyActivation = GetEntity().GetComponent<EnemyActivation>();
}

// Holds the follower still until StartMove, and takes the current height as the base for the first
// slope check.
void StickmanMovement::Init() {
  if (follower) {
    follower->follow = false;
    follower->followSpeed = startMovementSpeed;
  }
  currentMovementSpeed = startMovementSpeed;
  lastHeight = GetEntity().Position().y;
}

void StickmanMovement::OnEnable() {
  if (!stickmanEvents) return;
  // Must be in place when the level manager loads, as StickmanEvents copies the OnMove subscribers
  // to the start signal then.
  stickmanEvents->OnMove.Subscribe([this] { StartCoroutine(ActivateMovement()); }, nullptr, this);
  stickmanEvents->OnChangeSpeed.Subscribe(this, &StickmanMovement::SetSpeed);
  stickmanEvents->OnMultiplySpeed.Subscribe(this, &StickmanMovement::SetSpeedMultiplier);
  stickmanEvents->OnRailwayEnd.Subscribe(this, &StickmanMovement::StopMove);
}

void StickmanMovement::Update() {
  if (GameStarter::IsGameStarted()) CheckSpeed();
}

sr::Routine StickmanMovement::ActivateMovement() {
  if (stickmanEvents && stickmanEvents->IsPlayer()) {
    StartMove();
    co_return;
  }
  // A rival without its activation settings starts with the race, like NoDelay.
  DelayActivationType type = enemyActivation ? enemyActivation->delayType : DelayActivationType::NoDelay;
  switch (type) {
    case DelayActivationType::NoDelay:
      StartMove();
      break;
    case DelayActivationType::DelayByTime:
      co_await sr::WaitSeconds(enemyActivation->delayTime);
      StartMove();
      break;
    case DelayActivationType::DelayByTrigger:
      if (stickmanEvents) {
        // Subscribed before the trigger is raised, so an activation that answers straight away is
        // not missed.
        stickmanEvents->OnActivate.Subscribe(this, &StickmanMovement::StartMove);
        stickmanEvents->OnActivateTrigger.Raise();
      }
      break;
  }
}

void StickmanMovement::StartMove() {
  // A delayed or triggered start can come due after the knock-down, so the check belongs here and
  // not where the start is scheduled.
  if (knockedDown) return;
  if (follower) follower->follow = true;
  increaseSpeedCoroutine = StartCoroutine(IncreaseSpeed());
  speedRoutines.push_back(increaseSpeedCoroutine);
}

// Waits twice before the first step, so speed starts to build about 0.2 seconds after the start.
// It ends by itself when the game is no longer started.
sr::Routine StickmanMovement::IncreaseSpeed() {
  co_await sr::WaitSeconds(kSpeedUpdateInterval);
  while (GameStarter::IsGameStarted()) {
    co_await sr::WaitSeconds(kSpeedUpdateInterval);
    // With a step of 0.5, a tick adds 2.0 downhill, 0.5 on the level and takes off 1.7 uphill. The
    // clamp after it applies to the base speed, so a multiplier can still carry the follower past
    // the limit.
    currentMovementSpeed += forwardSpeedStep + GetHeightSpeed();
    if (currentMovementSpeed > limitMovementSpeed)
      currentMovementSpeed = limitMovementSpeed;
    else if (currentMovementSpeed < GameConstants::PlayerMinSpeed)
      currentMovementSpeed = GameConstants::PlayerMinSpeed;
    UpdateSpeed();
  }
}

float StickmanMovement::GetHeightSpeed() {
  float height = GetEntity().Position().y;
  // lastHeight stays put below the threshold, so gentle slopes add up: dropping 0.04 a tick gives
  // nothing at 0.04 and 0.08, then one speedIncrease at 0.12.
  if (std::fabs(lastHeight - height) < threshold) return 0.0f;
  float previous = lastHeight;
  lastHeight = height;
  return previous > height ? speedIncrease : speedDecrease;
}

void StickmanMovement::SetSpeed(float speed) {
  currentMovementSpeed = speed;
  UpdateSpeed();
}

// Replaces the multiplier in force; two at once do not multiply.
void StickmanMovement::SetSpeedMultiplier(float multiplier) {
  speedMultiplier = multiplier;
  UpdateSpeed();
}

void StickmanMovement::UpdateSpeed() {
  if (follower) follower->followSpeed = speedMultiplier * currentMovementSpeed;
}

void StickmanMovement::CheckSpeed() {
  if (!stickmanEvents) return;
  // Looks at the base speed alone, so a nitro by itself does not make a racer fast. One of the two
  // signals goes out every frame, so subscribers must bear repeats.
  if (currentMovementSpeed >= limitMovementSpeed - kHighSpeedMargin)
    stickmanEvents->OnHighSpeedReached.Raise();
  else
    stickmanEvents->OnSlowSpeed.Raise();
}

void StickmanMovement::StopMove() {
  // Zeroed as well as the follower's speed, so that a multiplier arriving later, such as a nitro
  // running out, still gives zero.
  currentMovementSpeed = 0.0f;
  if (follower) {
    follower->followSpeed = 0.0f;
    follower->follow = false;
  }
  // A build-up left running would lift the speed back to at least the minimum on its next tick.
  for (sr::RoutineHandle& routine : speedRoutines) StopCoroutine(routine);
  speedRoutines.clear();
}

void StickmanMovement::KnockDown() {
  knockedDown = true;
  if (follower) follower->follow = false;
}

void StickmanMovement::Reflect(sr::TypeBuilder<StickmanMovement>& b) {
  b.Field("startMovementSpeed", &StickmanMovement::startMovementSpeed)
      .Field("limitMovementSpeed", &StickmanMovement::limitMovementSpeed)
      .Field("forwardSpeedStep", &StickmanMovement::forwardSpeedStep);
}
