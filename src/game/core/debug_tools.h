#pragma once
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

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

  static void Reflect(sr::TypeBuilder<DebugTools>& b);

 private:
  std::string lastMessage;
};
