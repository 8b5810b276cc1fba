// The build list: any bytes as build.json, then the scene count and the first and last scenes it names.
#include <cstddef>
#include <cstdint>

#include "fuzz_workspace.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/engine.h"
#include "platform/scene/load_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& workspace = fuzz::FuzzWorkspace::Get();
  workspace.WriteAsset("build.json", data, size);
  sr::Engine engine({workspace.AssetDir().string(), 1});
  try {
    const int count = engine.SceneCountInBuild();
    engine.LoadSceneNow(0);
    engine.Step(1.0f / 60.0f);
    engine.LoadSceneNow(count - 1);
    engine.LoadSceneNow(count);  // one past the end: a LoadError
  } catch (const sr::LoadError&) {
  }
  return 0;
}
