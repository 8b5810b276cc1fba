/*
 * Gathers each rival's look and rigidbodies once in Start, flags a rival as thrown when one of its
 * kick or fall signals is raised, and in LateUpdate hides flagged rivals that come too near the
 * sight line. Signals and frames meet only in rivals_, whose entries are found by index, so its
 * order and size must stay fixed after Start.
 */
#include "game/racer/clear_view.h"

#include <algorithm>

#include "game/core/player_manager.h"
#include "game/rivals/enemy_animation_events.h"
#include "platform/appearance/appearance.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

float ClearView::DistanceFromSight(const glm::vec3& point, const glm::vec3& camera, const glm::vec3& player) {
  const glm::vec3 sight = player - camera;
  const float length = glm::length(sight);
  // With the player this close no line is left, so distance to the camera counts. It also keeps
  // the division and the clamp below valid.
  if (length <= kShortOfPlayer) return glm::length(point - camera);
  const glm::vec3 along = sight / length;
  // With the player 27 away, t stops at 24, so a point right on the player measures 3, beyond the
  // default clearance of 2.5.
  const float t = std::clamp(glm::dot(point - camera, along), 0.0f, length - kShortOfPlayer);
  return glm::length(point - (camera + along * t));
}

void ClearView::Start() {
  const std::vector<EnemyAnimationEvents*> rivals = GetEngine().FindAll<EnemyAnimationEvents>();
  rivals_.resize(rivals.size());
  for (size_t i = 0; i < rivals.size(); ++i) {
    sr::Entity& rival = rivals[i]->GetEntity();
    Thrown& entry = rivals_[i];
    entry.look = rival.GetComponent<sr::Appearance>();
    for (sr::Rigidbody* body : rival.GetComponentsInChildren<sr::Rigidbody>(true))
      entry.bodies.emplace_back(body);
    const auto thrown = [this, i] { rivals_[i].thrown = true; };
    for (sr::Signal<>* signal : {&rivals[i]->OnKickFromBehind, &rivals[i]->OnKickLeft,
                                 &rivals[i]->OnKickRight, &rivals[i]->FallDown})
      signal->Subscribe(thrown, nullptr, this);
  }
}

void ClearView::LateUpdate() {
  PlayerManager* player = PlayerManager::Instance();
  if (!player) return;
  const glm::vec3 camera = GetEntity().Position();
  const glm::vec3 target = player->GetEntity().Position() + glm::vec3(0.0f, kPlayerMiddle, 0.0f);
  for (Thrown& rival : rivals_) {
    sr::Appearance* look = rival.look.Get();
    if (!rival.thrown || !look || look->hidden) continue;
    const bool inTheWay =
        std::any_of(rival.bodies.begin(), rival.bodies.end(), [&](const sr::Ref<sr::Rigidbody>& ref) {
          const sr::Rigidbody* body = ref.Get();
          return body && DistanceFromSight(body->GetEntity().Position(), camera, target) < clearance;
        });
    if (inTheWay) look->hidden = true;
  }
}

void ClearView::Reflect(sr::TypeBuilder<ClearView>& b) { b.Field("clearance", &ClearView::clearance); }
