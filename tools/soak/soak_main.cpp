// The soak run: one headless game plays race after race with the autoplay pilot, while seeded random
// extra swipes, forced wins (the next level) and forced losses (a restart) come in through the input
// layer. Built with the sanitizers, which abort on the first fault. It fails on any error-level log
// line, a failed frame, or resident memory at the last race more than 5 MB above the tenth.
//   stickrail_soak [RACES=100] [SEED=1]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "app/session/game_session.h"
#include "game/game_components.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/type_registry.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kBaselineRace = 10;
constexpr double kMemoryAllowanceMb = 5.0;
// Chances per race frame.
constexpr double kExtraSwipeChance = 1.0 / 90;
constexpr double kForcedWinChance = 1.0 / 4000;
constexpr double kForcedLossChance = 1.0 / 4000;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Counts races from the hub's log lines and keeps every error line.
class SoakLog : public sr::LogSink {
 public:
  void Write(const sr::LogRecord& record) override {
    if (record.text == "OnStartGame trigerred") ++racesStarted;
    if (record.text == "OnWinLevel trigerred") ++wins;
    if (record.text == "OnLoseLevel trigerred") ++losses;
    if (record.level == sr::LogLevel::Warning) ++warnings[record.text];
    if (record.level == sr::LogLevel::Error) ++errors[record.text];
  }
  int racesStarted = 0;
  int wins = 0;
  int losses = 0;
  std::map<std::string, int> warnings;
  std::map<std::string, int> errors;
};

}  // namespace

int main(int argc, char** argv) {
  RegisterGameComponents(sr::TypeRegistry::Instance());
  const int races = argc > 1 ? std::atoi(argv[1]) : 100;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
  if (races <= kBaselineRace) {
    std::fprintf(stderr, "soak: play more than %d races\n", kBaselineRace);
    return 2;
  }
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / ("stickrail-soak-" + std::to_string(getpid()));
  std::filesystem::remove_all(dataDir);

  sr::CommandLine options;
  options.headless = true;
  options.autoplay = true;
  options.quiet = true;
  options.dev = true;  // the debug keys: A wins the race, S loses it
  options.seed = seed;
  options.dataDir = dataDir.string();
  auto log = std::make_shared<SoakLog>();
  int failures = 0;
  double baselineMb = -1, finalMb = -1;
  int extraSwipes = 0, forcedWins = 0, forcedLosses = 0;
  {
    sr::GameSession session(options);
    std::string error;
    if (const ::sr::Status started = session.Start(); !started) {
      error = started.Message();
      std::fprintf(stderr, "soak: %s\n", error.c_str());
      return 2;
    }
    sr::Engine& engine = session.GetEngine();
    engine.GetLog().AddSink(log);
    sr::Input& input = engine.GetInput();
    const glm::vec2 centre = input.ScreenSize() * 0.5f;

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    bool releasePending = false;
    glm::vec2 releaseAt{0.0f};
    int endedRaces = 0;
    // Game-time cap: a stuck run fails instead of hanging.
    const double limit = races * 300.0;
    while (engine.Time().time < limit) {
      const int ended = log->wins + log->losses;
      if (ended != endedRaces) {
        endedRaces = ended;
        if (log->racesStarted == kBaselineRace) baselineMb = ResidentMb();
        if (log->racesStarted >= races) {
          finalMb = ResidentMb();
          break;
        }
      }
      const bool racing = log->racesStarted > log->wins + log->losses;
      if (releasePending) {
        input.QueueTouch({1, releaseAt, sr::TouchPhase::Ended});
        releasePending = false;
      } else if (racing && chance(random) < kExtraSwipeChance) {
        input.QueueTouch({1, centre, sr::TouchPhase::Began});
        releaseAt = centre + glm::vec2(chance(random) < 0.5 ? -200.0f : 200.0f, 0.0f);
        releasePending = true;
        ++extraSwipes;
      }
      if (racing && chance(random) < kForcedWinChance) {
        input.QueueKeyDown(sr::Key::A);
        ++forcedWins;
      } else if (racing && chance(random) < kForcedLossChance) {
        input.QueueKeyDown(sr::Key::S);
        ++forcedLosses;
      }
      if (const ::sr::Status framed = session.Frame(kFrameTime); !framed) {
        error = framed.Message();
        std::fprintf(stderr, "soak: frame failed: %s\n", error.c_str());
        ++failures;
        break;
      }
    }
    std::printf("soak: %d races started, %d won, %d lost in %.0f s of game time\n", log->racesStarted,
                log->wins, log->losses, engine.Time().time);
    std::printf("soak: %d extra swipes, %d forced wins, %d forced losses\n", extraSwipes, forcedWins,
                forcedLosses);
  }
  std::filesystem::remove_all(dataDir);

  if (log->racesStarted < races) {
    std::printf("soak: FAILED: only %d of %d races started\n", log->racesStarted, races);
    ++failures;
  }
  for (const auto& [text, count] : log->warnings) std::printf("soak: warning x%d: %s\n", count, text.c_str());
  for (const auto& [text, count] : log->errors) {
    std::printf("soak: FAILED: error x%d: %s\n", count, text.c_str());
    ++failures;
  }
  if (baselineMb >= 0 && finalMb >= 0) {
    const bool grew = finalMb - baselineMb > kMemoryAllowanceMb;
    std::printf("soak: resident memory %.1f MB at race %d, %.1f MB at race %d (allowed +%.0f MB)%s\n",
                baselineMb, kBaselineRace, finalMb, races, kMemoryAllowanceMb, grew ? ": FAILED" : "");
    if (grew) ++failures;
  }
  std::printf("soak: %s\n", failures ? "FAILED" : "passed");
  return failures ? 1 : 0;
}
