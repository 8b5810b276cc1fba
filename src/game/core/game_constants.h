/*
 * Compile-time constants in a struct without state, so including the header is all a user needs.
 */
#pragma once

// Tags, preference keys and tuning numbers shared across the game.
struct GameConstants {
  // Key under which the level to play is saved. Changing the text orphans levels already saved:
  // StoredLevel would find no key and return 1.
  static constexpr const char* PrefsCurrentLevel = "currentLevel";
  static constexpr const char* TagObstacle = "Obstacle";
  static constexpr const char* TagRailModificator = "RailModificator";
  static constexpr const char* TagModificator = "Modificator";
  static constexpr const char* TagPlayer = "Player";
  static constexpr const char* TagFinish = "Finish";
  static constexpr const char* TagMainProjector = "MainProjector";
  static constexpr const char* TagEdge = "Edge";
  static constexpr const char* TagTeeterSwitcher = "TeeterSwitcher";
  static constexpr float PlayerStartMovementSpeed = 2.0f;
  static constexpr float PlayerLimitMovementSpeed = 28.0f;
  static constexpr float PlayerIncreaseSpeed = 1.5f;
  // Negative, unlike the increase above: the sign is part of the value.
  static constexpr float PlayerDecreaseSpeed = -2.2f;
  static constexpr float PlayerMinSpeed = 12.0f;
  static constexpr float nitroMultiplier = 1.5f;
  static constexpr float nitroTime = 2.5f;
  static constexpr int ChanceToDodge = 100;
  static constexpr float DodgeCooldown = 0.1f;
  static constexpr float SwitchRailwayTime = 0.15f;
  // Written when the level after the last wraps to 1. ProgressKeeper tests only that the key
  // exists, so storing 0 would still count as finished.
  static constexpr const char* PrefsFinished = "Finished";
};
