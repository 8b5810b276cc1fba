/*
 * Draws the developer window and runs its commands, which all work on one preference key,
 * "currentLevel", and answer with a line of text. Build runs a command when its button is pressed,
 * keeps the answer in message_, and reads the key only afterwards, so the stored level shown lower
 * down is looked up after the press, in the same frame.
 */
#include "app/dev_menu.h"

#include <imgui.h>

#include <algorithm>

#include "app/frame_stats.h"
#include "prefs/prefs_store.h"
#include "scene/engine.h"

namespace sr {

namespace {

constexpr const char* kCurrentLevel = "currentLevel";

// The three reset commands all end here and differ only in `what`, the text put before the result.
std::string ForgetLevel(Engine& engine, const char* what) {
  PrefsStore* prefs = engine.Prefs();
  if (!prefs) return "no preference store";
  prefs->DeleteKey(kCurrentLevel);
  return std::string(what) + ": stored level cleared";
}

}  // namespace

// None of these touches "Finished": that the game was played through once stays true.
std::string DevMenu::ResetAll(Engine& engine) { return ForgetLevel(engine, "Reset ALL!"); }
std::string DevMenu::ResetLevelData(Engine& engine) { return ForgetLevel(engine, "Reset level data"); }
std::string DevMenu::CleanPrefs(Engine& engine) { return ForgetLevel(engine, "Clean prefs"); }

int DevMenu::LevelCount(Engine& engine) {
  try {
    // Scene 0 does not count as a level: 21 scenes give levels 1 to 20. The max turns the -1 of an
    // empty build into 0.
    return std::max(engine.SceneCountInBuild() - 1, 0);
  } catch (const std::exception&) {
    return 0;  // no build list: nothing to choose from
  }
}

std::string DevMenu::SetLevelData(Engine& engine, int level, bool& stored) {
  stored = false;
  PrefsStore* prefs = engine.Prefs();
  if (!prefs) return "no preference store";
  // A level the build does not have would send the next start to a scene that does not exist.
  const int count = LevelCount(engine);
  // With a count of 0 this refuses every level.
  if (level < 1 || level > count) return "level " + std::to_string(level) + " is not 1 to " + std::to_string(count);
  prefs->SetInt(kCurrentLevel, level);
  stored = true;
  return "stored level " + std::to_string(level);
}

void DevMenu::Build(Engine& engine, const FrameStats& stats) {
  if (!visible_) return;
  ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(300.0f, 0.0f), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Developer", &visible_)) {
    // ImGui needs End after each Begin, even when Begin returns false for a collapsed window.
    ImGui::End();
    return;
  }
  if (ImGui::Button("Reset ALL!")) message_ = ResetAll(engine);
  if (ImGui::Button("Reset level data")) message_ = ResetLevelData(engine);
  const int count = LevelCount(engine);
  ImGui::SetNextItemWidth(120.0f);
  ImGui::InputInt("level", &levelToSet_);
  // The box takes any number typed. The upper bound is kept at 1 or more because clamp needs its
  // low end not above its high end; with no levels the box shows 1 and SetLevelData still refuses
  // it.
  levelToSet_ = std::clamp(levelToSet_, 1, std::max(count, 1));
  ImGui::SameLine();
  if (ImGui::Button("Set level data")) {
    bool stored = false;
    message_ = SetLevelData(engine, levelToSet_, stored);
  }
  if (ImGui::Button("Clean prefs")) message_ = CleanPrefs(engine);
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
  ImGui::Text("draw calls %d", stats.MedianDrawCalls());
  ImGui::Text("%.0f fps", static_cast<double>(ImGui::GetIO().Framerate));
  ImGui::End();
}

}  // namespace sr
