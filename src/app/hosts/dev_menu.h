#pragma once

#include <string>

namespace sr {

class Engine;
class FrameStats;

// The developer menu (F1 with --dev): the level-data commands and the frame statistics, drawn with ImGui.
// The commands are the running level's own: its DebugTools and its LevelManager carry them out.
class DevMenu {
 public:
  bool Visible() const { return visible_; }
  void Toggle() { visible_ = !visible_; }
  // Builds the menu's ImGui window; call between ImGuiLayer::BeginFrame and EndFrame.
  void Build(Engine& engine, const FrameStats& stats);
  const std::string& LastMessage() const { return message_; }

  // Each runs the command of its label in the loaded scene and returns what it did, for the status line.
  static std::string ResetAll(Engine& engine);
  static std::string ResetLevelData(Engine& engine);
  // Stores the level that the scene's DebugTools has in levelNumberToSet (the menu's level field edits it).
  static std::string SetLevelData(Engine& engine);
  static std::string CleanPrefs(Engine& engine);
  static int LevelCount(Engine& engine);
  // A hot reload's load error, shown over the game `width` pixels wide; between BeginFrame and EndFrame too.
  static void BuildLoadError(const std::string& error, float width);

 private:
  bool visible_ = false;
  std::string message_;
};

}  // namespace sr
