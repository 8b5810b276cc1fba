// Prefab files: any bytes as a prefab, instantiated twice into an empty scene, then a few frames run.
#include <cstddef>
#include <cstdint>

#include "fuzz_workspace.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/engine.h"
#include "platform/scene/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& workspace = fuzz::FuzzWorkspace::Get();
  workspace.WriteAsset("prefabs/fuzz.json", data, size);
  sr::Engine engine({workspace.AssetDir().string(), 1});
  try {
    engine.CreateScene("fuzz");
    engine.Instantiate(engine.Assets().Prefab("fuzz"));
    engine.Instantiate(engine.Assets().Prefab("fuzz"));
    for (int frame = 0; frame < 5; ++frame) engine.Step(1.0f / 60.0f);
  } catch (const sr::LoadError&) {
  }
  return 0;
}
