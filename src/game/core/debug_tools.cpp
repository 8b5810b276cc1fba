#include "game/core/debug_tools.h"

#include <string>

#include "game/core/developer_commands.h"
#include "log/log.h"
#include "scene/engine.h"
#include "scene/field_codecs.h"

void DebugTools::ResetAll() { ResetLevelData(); }

void DebugTools::ResetLevelData() {
  if (sr::PrefsStore* prefs = GetEngine().Prefs()) ::ResetLevelData(*prefs);
}

void DebugTools::SetLevelData() {
  sr::PrefsStore* prefs = GetEngine().Prefs();
  if (!prefs) return;
  std::string message;
  if (::SetLevelData(*prefs, levelNumberToSet, GetEngine().SceneCountInBuild() - 1, message))
    sr::Log::Info(message);
  else
    sr::Log::Warning(message);
}

void DebugTools::Reflect(sr::TypeBuilder<DebugTools>& b) {
  b.Field("levelNumberToSet", &DebugTools::levelNumberToSet)
      .Method("ResetAll", &DebugTools::ResetAll)
      .Method("ResetLevelData", &DebugTools::ResetLevelData)
      .Method("SetLevelData", &DebugTools::SetLevelData);

}
