/*
 * Draws the developer window with ImGui and runs the level commands behind its buttons. Each
 * command looks up the scene's tools through the engine when called and answers with a line of
 * text, which the window keeps until another command replaces it. The window is rebuilt on each
 * visible frame, so the stored level and the frame figures are read afresh. The load-error banner
 * keeps no state and ignores whether the menu is open.
 */
#include "app/hosts/dev_menu.h"

#include <imgui.h>

#include <algorithm>

#include "app/hosts/frame_stats.h"
#include "game/core/debug_tools.h"
#include "game/core/level_manager.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/engine.h"

namespace sr {

namespace {

constexpr const char* kCurrentLevel = "currentLevel";
constexpr const char* kNoTools = "no developer tools in this scene";

// Calls the given member on the first DebugTools found and reads its message afterwards, so the
// text belongs to this command.
template <class Command>
std::string RunDebugTool(Engine& engine, const char* label, Command command) {
  DebugTools* tools = engine.FindFirst<DebugTools>();
  if (!tools) return kNoTools;
  (tools->*command)();
  return std::string(label) + ": " + tools->LastMessage();
}

}  // namespace

std::string DevMenu::ResetAll(Engine& engine) {
  return RunDebugTool(engine, "Reset ALL!", &DebugTools::ResetAll);
}
std::string DevMenu::ResetLevelData(Engine& engine) {
  return RunDebugTool(engine, "Reset level data", &DebugTools::ResetLevelData);
}
std::string DevMenu::SetLevelData(Engine& engine) {
  return RunDebugTool(engine, "Set level data", &DebugTools::SetLevelData);
}

std::string DevMenu::CleanPrefs(Engine& engine) {
  LevelManager* levels = engine.FindFirst<LevelManager>();
  if (!levels) return "no level manager in this scene";
  // Checked first because the success text below is returned whatever CleanPrefs does.
  if (!engine.Prefs()) return "Clean prefs: no preference store";
  levels->CleanPrefs();
  return "Clean prefs: stored level cleared";
}

int DevMenu::LevelCount(Engine& engine) {
  try {
    // One scene of the build is not counted as a level: 6 scenes give 5, and 0 or 1 gives 0.
    return std::max(engine.SceneCountInBuild() - 1, 0);
  } catch (const std::exception&) {
    return 0;  // no build list: nothing to choose from
  }
}

void DevMenu::Build(Engine& engine, const FrameStats& stats) {
  if (!visible_) return;
  ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300.0f, 0.0f), ImGuiCond_FirstUseEver);
  // ImGui needs End even when Begin returns false, as for a collapsed window. The close button
  // clears visible_ through the pointer.
  if (!ImGui::Begin("Developer", &visible_)) {
    ImGui::End();
    return;
  }
  const int count = LevelCount(engine);
  if (DebugTools* tools = engine.FindFirst<DebugTools>()) {
    if (ImGui::Button("Reset ALL!")) message_ = ResetAll(engine);
    if (ImGui::Button("Reset level data")) message_ = ResetLevelData(engine);
    // The scene's own level to set, as the level designer left it until edited here.
    ImGui::SetNextItemWidth(120.0f);
    ImGui::InputInt("level", &tools->levelNumberToSet);
    // Clamped before the button below can use it: with 5 levels, 9 becomes 5 and 0 becomes 1. The
    // inner max matters when no levels are known, since std::clamp needs a high bound no lower
    // than its low one.
    tools->levelNumberToSet = std::clamp(tools->levelNumberToSet, 1, std::max(count, 1));
    ImGui::SameLine();
    if (ImGui::Button("Set level data")) message_ = SetLevelData(engine);
  } else {
    ImGui::TextUnformatted(kNoTools);
  }
  if (ImGui::Button("Clean prefs")) message_ = CleanPrefs(engine);
  // Goes through %s so that a percent sign in a message is printed, not read as a format.
  if (!message_.empty()) ImGui::TextWrapped("%s", message_.c_str());

  ImGui::Separator();
  PrefsStore* prefs = engine.Prefs();
  if (prefs && prefs->HasKey(kCurrentLevel))
    ImGui::Text("stored level %d of %d", prefs->GetInt(kCurrentLevel), count);
  else
    ImGui::Text("no stored level (%d levels)", count);
  ImGui::Text("frames %zu", stats.Count());
  ImGui::Text("interval median %.2f ms, p99 %.2f ms", stats.IntervalMedianMs(), stats.IntervalP99Ms());
  ImGui::Text("work median %.2f ms, swap median %.2f ms", stats.WorkMedianMs(), stats.SwapMedianMs());
  if (stats.GpuTimed())
    ImGui::Text("gpu median %.2f ms", stats.GpuMedianMs());
  else
    ImGui::TextUnformatted("gpu not timed");
  ImGui::Text("draw calls %d", stats.MedianDrawCalls());
  ImGui::Text("render scale %.2f, anti-aliasing %s", static_cast<double>(stats.LastRenderScale()),
              AntiAliasingName(stats.LastAntiAliasing()));
  ImGui::TextWrapped("renderer %s", stats.Renderer().c_str());
  ImGui::Text("%.0f fps", static_cast<double>(ImGui::GetIO().Framerate));
  ImGui::End();
}

void DevMenu::BuildLoadError(const std::string& error, float width) {
  // Across the top, where it cannot be missed, until a restart reads clean files.
  ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f));
  // Leaves 10 pixels free on either side: a width of 1280 gives a banner of 1260. The zero height
  // lets ImGui fit the text.
  ImGui::SetNextWindowSize(ImVec2(width - 20.0f, 0.0f));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.35f, 0.0f, 0.0f, 0.92f));
  ImGui::Begin("The edited files do not load; playing the last good version", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoFocusOnAppearing);
  // TextUnformatted wraps only under a pushed wrap position; 0 stands for the window's right edge.
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(error.c_str());
  ImGui::PopTextWrapPos();
  ImGui::TextUnformatted("Fix the file and press F5 (or play the level again).");
  ImGui::End();
  ImGui::PopStyleColor();
}

}  // namespace sr
