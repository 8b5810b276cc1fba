// The preference file: any bytes as prefs.json. The store must start (empty if the file is unusable),
// keep what it is told and read back what it wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "fuzz_workspace.h"
#include "platform/prefs/prefs_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& workspace = fuzz::FuzzWorkspace::Get();
  workspace.ClearData();
  const auto file = workspace.DataDir() / "prefs.json";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  int stored = 0;
  {
    sr::PrefsStore prefs(file, nullptr);
    stored = prefs.GetInt("currentLevel", 1);
    (void)prefs.HasKey("Finished");
    prefs.SetInt("currentLevel", stored + (stored < 1000 ? 1 : -1));
    stored = prefs.GetInt("currentLevel");
  }
  sr::PrefsStore reread(file, nullptr);
  if (reread.GetInt("currentLevel") != stored) std::abort();  // what was written must come back
  return 0;
}
