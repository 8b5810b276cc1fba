// Input scripts: any bytes parsed as a script; a script that parses is played into an engine running the
// boot scene for a few seconds of game time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "fuzz_workspace.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/engine.h"
#include "platform/scene/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sr::Result<std::vector<sr::ScriptCommand>> commands = sr::ParseInputScript(text, "fuzz.script");
  if (!commands) return 0;
  const auto& workspace = fuzz::FuzzWorkspace::Get();
  sr::Engine engine({workspace.AssetDir().string(), 1});
  sr::ScriptPlayer player(std::move(commands.Value()));
  try {
    engine.LoadSceneFile("scenes/boot.json", 0);
    for (int frame = 0; frame < 120 && !player.QuitDue(engine.Time().time); ++frame) {
      float dt = 1.0f / 60.0f;
      player.RecordedFrameTime(engine.Time().time, dt);
      player.BeforeFrame(engine, engine.Time().time + dt);
      engine.Step(dt);
    }
  } catch (const sr::LoadError&) {
  }
  return 0;
}
