#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/status.h"

namespace sr {

// The game's command line, for players, level designers and tests.
struct CommandLine {
  bool headless = false;
  std::optional<int> scene;
  std::optional<double> from;  // start the player this far along its rail, for trying a section
  std::optional<double> seconds;
  int fps = 60;
  std::string script;
  std::string dataDir;
  std::string logFile;
  std::string audioOut;  // a WAV file of the run's mix
  uint64_t seed = 1;
  bool dev = false;
  std::optional<int> setLevel;
  bool resetLevel = false;
  bool cleanPrefs = false;
  bool validate = false;
  bool reference = false;   // print the data reference page (docs/reference.md)
  bool makeLevels = false;  // write the level scenes from the layouts
  std::string layoutsDir;   // --make-levels reads the layouts here (default: the asset folder's layouts/)
  std::string outDir;       // and writes the scenes under here (default: the asset folder)
  // --generate-level SEED DIFFICULTY: make one generated level, prove it and write its scene into --out.
  std::optional<uint64_t> generateSeed;
  int generateDifficulty = 1;
  // --daily-date: the day of the daily race (days since 1970-01-01), instead of today's in UTC.
  std::optional<int> dailyDay;
  bool analyticsDump = false;
  bool help = false;
  std::string demo;  // a demo scene name, or "list"
  bool autoplay = false;
  std::string record;
  std::optional<double> screenshotTime;
  std::string screenshotFile;
  bool stats = false;
  std::optional<double> renderScale;  // fixes the world's render scale (0.5 to 1) instead of adapting it
  std::optional<bool> antiAliasing;   // overrides the "antiAliasing" preference
  std::string assetDir;               // defaults to the build's asset folder
  std::string collector;              // the analytics collector's address; empty: the build's, if any
  bool quiet = false;                 // no log lines on the console (tools that run many games)
  // No sound made, no analytics kept and no level supply (races that prove a generated level, maybe on a
  // worker thread beside the game, whose music the game's thread is writing). Not an option of the command
  // line.
  bool silent = false;

  // The asset folder to use: --assets, or the build's own.
  std::string AssetDirOrDefault() const;
  // The data folder to use: --data-dir, or the per-user data folder.
  std::string DataDirOrDefault() const;
};

// Parses argv; on failure returns false with a message that names the option.
Status ParseCommandLine(const std::vector<std::string>& args, CommandLine& out);
const char* UsageText();

}  // namespace sr
