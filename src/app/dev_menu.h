#pragma once

#include <string>

namespace sr {

class Engine;
class FrameStats;

// The developer menu (F1 with --dev): the level-data commands and the frame statistics, drawn with ImGui.
// The commands are plain functions too, so tests and other tools can run them.
class DevMenu {
 public:
  bool Visible() const { return visible_; }
  void Toggle() { visible_ = !visible_; }
  // Builds the menu's ImGui window; call between ImGuiLayer::BeginFrame and EndFrame.
  void Build(Engine& engine, const FrameStats& stats);
  const std::string& LastMessage() const { return message_; }

  // Each returns what it did, for the menu's status line.
  static std::string ResetAll(Engine& engine);
  static std::string ResetLevelData(Engine& engine);
  // Stores `level` as the level to play, if it is one of the build's levels (1 to scene count - 1).
  static std::string SetLevelData(Engine& engine, int level, bool& stored);
  static std::string CleanPrefs(Engine& engine);
  static int LevelCount(Engine& engine);

 private:
  bool visible_ = false;
  int levelToSet_ = 1;
  std::string message_;
};

}  // namespace sr
