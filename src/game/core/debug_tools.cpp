#include "game/core/debug_tools.h"

#include <string>

#include "game/core/developer_commands.h"
#include "log/log.h"
#include "scene/engine.h"
#include "scene/field_codecs.h"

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
  ::ResetLevelData(*prefs);
  lastMessage = "stored level cleared";
}

void DebugTools::SetLevelData() {
  sr::PrefsStore* prefs = GetEngine().Prefs();
  if (!prefs) {
    lastMessage = kNoPrefs;
    return;
  }
  if (::SetLevelData(*prefs, levelNumberToSet, GetEngine().SceneCountInBuild() - 1, lastMessage))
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
