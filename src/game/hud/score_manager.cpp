/*
 * Keeps the running total, which grows even when no text is set to show it.
 */
#include "game/hud/score_manager.h"

#include <string>

#include "platform/scene/field_codecs.h"

void ScoreManager::SubscribeToNecessaryEvets() {
  Observer* observer = Observer::Instance();
  if (!observer) return;
  // Remembered so that OnDestroy unsubscribes from this very hub, whichever one Instance() gives
  // by then, and does nothing if it is gone.
  hub = observer;
  observer->OnAddingScore.Subscribe(this, &ScoreManager::AddScore);
}

void ScoreManager::OnDestroy() {
  if (Observer* observer = hub.Get()) observer->OnAddingScore.Unsubscribe(this, &ScoreManager::AddScore);
}

void ScoreManager::AddScore(int value) {
  score += value;
  UpdateScore();
}

void ScoreManager::UpdateScore() {
  if (sr::Text* text = scoreText.Get()) text->text = std::to_string(score);
}

void ScoreManager::Reflect(sr::TypeBuilder<ScoreManager>& b) {
  b.Field("scoreText", &ScoreManager::scoreText);
}
