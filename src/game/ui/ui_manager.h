#pragma once
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/entity.h"
#include "platform/scene/reflection.h"

// Shows exactly one of the four panels, switching on the hub's signals; carries the three button actions.
class UIManager : public sr::Component {
 public:
  sr::Ref<sr::Entity> mainMenuPanel;
  sr::Ref<sr::Entity> gamePlayPanel;
  sr::Ref<sr::Entity> losePanel;
  sr::Ref<sr::Entity> winPanel;

  void OnEnable() override { SubscribeToNecessaryEvets(); }
  void Start() override { CachePanels(); }
  void SubscribeToNecessaryEvets();
  void CachePanels();
  void ActivatePanel(sr::Entity* panel);
  void DeactivateAllPanels();
  void StartGame();
  void LoadNextLevel();
  void RestartGame();

  static void Reflect(sr::TypeBuilder<UIManager>& b);

 private:
  std::vector<sr::Ref<sr::Entity>> allPanels;
};
