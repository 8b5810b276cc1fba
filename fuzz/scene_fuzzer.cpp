// Scene files: any bytes loaded as a scene, next to the project's prefabs, then a few frames run. A broken
// file must end in a LoadError; anything else that escapes, and every sanitizer report, is a fault.
#include <cstddef>
#include <cstdint>

#include "fuzz_workspace.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/engine.h"
#include "platform/scene/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& workspace = fuzz::FuzzWorkspace::Get();
  workspace.WriteAsset("scenes/fuzz.json", data, size);
  sr::Engine engine({workspace.AssetDir().string(), 1});
  try {
    engine.LoadSceneFile("scenes/fuzz.json", 1);
    for (int frame = 0; frame < 5; ++frame) engine.Step(1.0f / 60.0f);
  } catch (const sr::LoadError&) {
  }
  return 0;
}
