/*
 * Runs the developer commands on the engine's preference store and keeps the outcome as text in
 * lastMessage, which each command overwrites. Without a store a command only reports that. Reflect
 * publishes the commands and the level number by name.
 */
#include "game/core/debug_tools.h"

#include <string>

#include "game/core/developer_commands.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/field_codecs.h"

namespace {
constexpr const char* kNoPrefs = "no preference store";
}

void DebugTools::ResetAll() { ResetLevelData(); }

void DebugTools::ResetLevelData() {
  sr::PrefsStore* prefs = GetEngine().Prefs();
  if (!prefs) {
    lastMessage = kNoPrefs;
    return;
  }
  // The leading :: is needed: inside the class the plain name finds the member, which takes no
  // arguments.
  const sr::Status cleared = ::ResetLevelData(*prefs);
  lastMessage = cleared ? "stored level cleared" : "stored level not cleared: " + cleared.Message();
}

void DebugTools::SetLevelData() {
  sr::PrefsStore* prefs = GetEngine().Prefs();
  if (!prefs) {
    lastMessage = kNoPrefs;
    return;
  }
  const sr::Result<std::string> stored =
      ::SetLevelData(*prefs, levelNumberToSet, GetEngine().SceneCountInBuild() - 1);
  lastMessage = stored ? stored.Value() : stored.Message();
  if (stored)
    sr::Log::Info(lastMessage);
  else
    sr::Log::Warning(lastMessage);
}

void DebugTools::Reflect(sr::TypeBuilder<DebugTools>& b) {
  b.Field("levelNumberToSet", &DebugTools::levelNumberToSet)
      .Method("ResetAll", &DebugTools::ResetAll)
      .Method("ResetLevelData", &DebugTools::ResetLevelData)
      .Method("SetLevelData", &DebugTools::SetLevelData);
}
