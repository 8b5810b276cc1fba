#pragma once
#include "game/core/observer.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

// Adds up the points of the hub's score signal and shows the total.
class ScoreManager : public sr::Component {
 public:
  void OnEnable() override { SubscribeToNecessaryEvets(); }
  void OnDestroy() override;
  void SubscribeToNecessaryEvets();
  int Score() const { return score; }

  static void Reflect(sr::TypeBuilder<ScoreManager>& b);

 private:
  void AddScore(int value);
  void UpdateScore();

  sr::Ref<sr::Text> scoreText;
  int score = 0;
  sr::Ref<Observer> hub;  // the hub subscribed to; a scene change may have destroyed it by OnDestroy
};
