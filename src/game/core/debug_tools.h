#pragma once
#include <string>

#include "scene/component.h"
#include "scene/type_registry.h"

// Developer menu commands on the stored level.
class DebugTools : public sr::Component {
 public:
  // The level that SetLevelData stores.
  int levelNumberToSet = 1;

  void ResetAll();
  void ResetLevelData();
  void SetLevelData();
  // What the latest command did, for the developer menu's status line.
  const std::string& LastMessage() const { return lastMessage; }

  static void Reflect(sr::TypeBuilder<DebugTools>& b) {
    b.Field("levelNumberToSet", &DebugTools::levelNumberToSet)
        .Method("ResetAll", &DebugTools::ResetAll)
        .Method("ResetLevelData", &DebugTools::ResetLevelData)
        .Method("SetLevelData", &DebugTools::SetLevelData);
  }

 private:
  std::string lastMessage;
};
