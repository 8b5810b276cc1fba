#include "game/hud/score_manager.h"

#include <string>

SR_REGISTER_COMPONENT(ScoreManager)

void ScoreManager::SubscribeToNecessaryEvets() {
  Observer* observer = Observer::Instance();
  if (!observer) return;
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
