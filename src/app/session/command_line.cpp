/*
 * Turns the program's arguments into a CommandLine and picks the asset and data folders when none
 * was named. ParseCommandLine reads the arguments once from left to right, storing each option in
 * `out` as it goes and stopping at the first mistake with an error that names it. Checks that need
 * the whole line come after the loop: which options go together, then OneCommandAtMost. Nothing
 * ties UsageText to the parser, so a new option needs a branch in the chain, a line in that text
 * and, if it ends the run by itself, an entry in OneCommandAtMost.
 */
#include "app/session/command_line.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>
#endif

#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

#include "app/scripts/number_text.h"
#include "app/session/private_temp_dir.h"
#include "game/levels/daily_race.h"
#include "platform/analytics/collector_address.h"

namespace sr {

std::string CommandLine::AssetDirOrDefault() const {
  // The macro has to come from the build. An empty --assets value passes the parser and counts as
  // none given here, unlike --data-dir, which refuses one.
  return assetDir.empty() ? STICKRAIL_ASSET_DIR : assetDir;
}

// Tries the folder given on the command line first, then the platform's own place, and a private
// temporary folder last.
std::string CommandLine::DataDirOrDefault() const {
  if (!dataDir.empty()) return dataDir;
#ifdef __EMSCRIPTEN__
  return "/data";  // the page's persistent storage is mounted there
#else
  // SDL creates the folder if needed and returns null when it cannot. The string belongs to the
  // caller, so it is copied before SDL_free releases it.
  if (char* path = SDL_GetPrefPath("stickrail", "stickrail")) {
    std::string dir = path;
    SDL_free(path);
    return dir;
  }
  // Reached only when SDL has no per-user folder to offer.
  return PrivateTempDataDir();
#endif
}

// The adjacent literals join into one string that lives as long as the program, so the caller must
// not free it. A piece without a newline at its end runs on into the next one, which is how the
// over-long lines are split.
const char* UsageText() {
  return "usage: stickrail [--headless] [--scene N] [--from Z] [--seconds S] [--fps F] [--script FILE] "
         "[--data-dir DIR]\n"
         "                 [--log FILE] [--seed N] [--dev] [--set-level N] [--reset-level] [--clean-prefs]\n"
         "                 [--validate] [--analytics-dump] [--demo NAME|list] [--autoplay] [--record FILE]\n"
         "                 [--screenshot T FILE] [--stats] [--render-scale S] [--anti-aliasing on|off]\n"
         "                 [--assets DIR] [--audio-out FILE] [--collector URL] [--reference]\n"
         "                 [--make-levels [--layouts DIR] [--out DIR]]\n"
         "                 [--generate-level SEED DIFFICULTY [--out DIR]] [--daily-date YYYY-MM-DD] "
         "[--help]\n"
         "\n"
         "  --headless         run without a window (simulated 1080 x 1920 screen, fixed frame time)\n"
         "  --scene N          open build scene N instead of the boot scene, and play it as level N\n"
         "  --from Z           start the player Z metres along its rail (every time the level starts)\n"
         "  --seconds S        end the run after S seconds of game time\n"
         "  --fps F            frames per second of the headless clock (default 60)\n"
         "  --script FILE      timed input: 'TIME tap X Y', 'TIME swipe left|right|up|down',\n"
         "                     'TIME touch began|moved|stationary|ended|cancelled ID X Y', 'TIME key NAME',\n"
         "                     'TIME press BUTTON', 'TIME quit'; '#' starts a comment\n"
         "  --data-dir DIR     where prefs.json, analytics.db and logs live (default: the per-user data "
         "folder)\n"
         "  --log FILE         write every log record as a JSON line\n"
         "  --audio-out FILE   write the run's sound as a 16-bit 48 kHz stereo WAV file\n"
         "  --seed N           seed of the game's random generator\n"
         "  --dev              developer mode: debug keys and the developer menu (F1)\n"
         "  --set-level N      store level N as the level to play, then exit\n"
         "  --reset-level      forget the stored level, then exit\n"
         "  --clean-prefs      forget the stored level (as the developer command does), then exit\n"
         "  --validate         check every level of the build list and exit (1 if any fails)\n"
         "  --analytics-dump   print the stored analytics events as JSON lines and exit\n"
         "  --demo NAME|list   open a demonstration scene, or list them\n"
         "  --autoplay         let the autoplay pilot play\n"
         "  --record FILE      write the run's input as a script that replays it\n"
         "  --screenshot T F   write the frame at game time T as a PNG (windowed only)\n"
         "  --stats            print frame-time statistics at exit (windowed)\n"
         "  --render-scale S   draw the world at S (0.5 to 1) of the window's resolution (windowed)\n"
         "  --anti-aliasing on|off  smooth the world's edges, or not (windowed)\n"
         "  --assets DIR       read the build list, scenes and prefabs from DIR (default: the build's "
         "assets)\n"
         "  --collector URL    send the analytics events to this collector (http:// or https://)\n"
         "  --reference        print the data reference (scene format, components, prefabs) as Markdown\n"
         "  --make-levels      write the level scenes and the build list from the layouts, and exit\n"
         "  --layouts DIR      the layouts --make-levels reads (default: layouts/ of the assets)\n"
         "  --out DIR          the asset folder --make-levels writes into (default: the assets), or the\n"
         "                     folder --generate-level writes into (default: the current one)\n"
         "  --generate-level SEED DIFFICULTY  generate a level (difficulty 1 to 20), prove it fair,\n"
         "                     write its scene generated_SEED_DIFFICULTY.json and exit (1 if none was made)\n"
         "  --daily-date YYYY-MM-DD  play that day's daily race instead of today's (UTC)\n"
         "  --help             print this help and exit (also -h)\n";
}

namespace {

// Each command runs alone and ends the run, so a second one would be skipped without a word (a --validate
// that never ran, exiting 0). Forgetting the stored level twice over is one command.
Status OneCommandAtMost(const CommandLine& options) {
  // Help wins over any number of commands, but only on a line that parsed: an unknown option
  // beside --help is still an error.
  if (options.help) return Status::Ok();
  std::vector<std::string> commands;
  if (options.setLevel) commands.push_back("--set-level");
  if (options.resetLevel)
    commands.push_back("--reset-level");
  else if (options.cleanPrefs)
    commands.push_back("--clean-prefs");
  if (options.validate) commands.push_back("--validate");
  if (options.analyticsDump) commands.push_back("--analytics-dump");
  // Only "list" prints and ends the run; a named demo opens a scene and may stand beside other
  // options.
  if (options.demo == "list") commands.push_back("--demo list");
  if (options.reference) commands.push_back("--reference");
  if (options.makeLevels) commands.push_back("--make-levels");
  if (options.generateSeed) commands.push_back("--generate-level");
  if (commands.size() < 2) return Status::Ok();
  // The two named are the first in the order of the tests above, not as typed: "--reference
  // --validate" is answered with "--validate and --reference".
  return Status::Error(commands[0] + " and " + commands[1] + " are separate commands: give one at a time");
}

// The whole text must be the number: "12x" stops before the end and fails, as do an empty text, a
// leading space or plus sign, and a value too large for long long. A leading minus is read.
bool ParseInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// `args` must not hold the program's own name, which would be refused as an unknown option. After
// an error `out` keeps whatever was stored before the mistake, so it should not be used then.
Status ParseCommandLine(const std::vector<std::string>& args, CommandLine& out) {
  // Why the option at hand is refused; the value readers below fill it.
  std::string error;
  // A second value for an option is a mistake in a command line, not a correction of the first.
  std::set<std::string> given;
  // The value readers below move `i` on past what they consume, so each round of the loop starts
  // at an option, not at a value.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // -h is recorded as --help so that giving both counts as a repeat. Values never get here, so
    // "--seed 5 --fps 5" is no repeat.
    if (!given.insert(a == "-h" ? "--help" : a).second)
      return Status::Error(std::string(a == "-h" ? "--help" : a) + " is given more than once");
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, so "--set-level -5" works and "--log
      // --dev" logs to a file named --dev. `a` still refers to the option, which keeps the error
      // messages right.
      v = args[++i];
      return true;
    };
    // Both bounds are included. On failure `error` is filled, either here or by value(), and the
    // caller returns it.
    auto intValue = [&](long long& n, long long min, long long max) {
      std::string v;
      if (!value(v)) return false;
      if (!ParseInt(v, n) || n < min || n > max) {
        error = a + ": \"" + v + "\" is not a whole number from " + std::to_string(min) + " to " +
                std::to_string(max);
        return false;
      }
      return true;
    };
    auto secondsValue = [&](double& d, const char* what = "a number of seconds") {
      std::string v;
      if (!value(v)) return false;
      // A NaN would slip through both comparisons, so keeping it out is left to ParseFiniteNumber.
      // Zero is accepted.
      if (!ParseFiniteNumber(v, d) || d < 0 || d > 1e7) {
        error = a + ": \"" + v + "\" is not " + what;
        return false;
      }
      return true;
    };
    long long n = 0;
    double d = 0;
    if (a == "--headless")
      out.headless = true;
    else if (a == "--scene") {
      if (!intValue(n, 0, 1000)) return Status::Error(error);
      out.scene = static_cast<int>(n);
    } else if (a == "--from") {
      // Shares the reader and its limits with the times; only the wording of the error differs.
      if (!secondsValue(d, "a distance in metres")) return Status::Error(error);
      out.from = d;
    } else if (a == "--seconds") {
      if (!secondsValue(d)) return Status::Error(error);
      out.seconds = d;
    } else if (a == "--fps") {
      if (!intValue(n, 1, 1000)) return Status::Error(error);
      out.fps = static_cast<int>(n);
    } else if (a == "--script") {
      if (!value(out.script)) return Status::Error(error);
    } else if (a == "--data-dir") {
      if (!value(out.dataDir)) return Status::Error(error);
      // Empty would quietly mean the player's real folder: a test or tool that lost its path must not touch
      // it.
      if (out.dataDir.empty()) {
        return Status::Error("--data-dir needs a folder name, not an empty one");
      }
    } else if (a == "--log") {
      if (!value(out.logFile)) return Status::Error(error);
    } else if (a == "--audio-out") {
      if (!value(out.audioOut)) return Status::Error(error);
    } else if (a == "--seed") {
      // The upper bound is 2^62, which fits a long long, and the lower bound of 0 makes the cast
      // to unsigned lossless.
      if (!intValue(n, 0, 1LL << 62)) return Status::Error(error);
      out.seed = static_cast<uint64_t>(n);
    } else if (a == "--dev")
      out.dev = true;
    else if (a == "--set-level") {
      if (!intValue(n, -1000000, 1000000)) return Status::Error(error);
      out.setLevel = static_cast<int>(n);
    } else if (a == "--reset-level")
      out.resetLevel = true;
    else if (a == "--clean-prefs")
      out.cleanPrefs = true;
    else if (a == "--validate")
      out.validate = true;
    else if (a == "--reference")
      out.reference = true;
    else if (a == "--make-levels")
      out.makeLevels = true;
    else if (a == "--generate-level") {
      if (!intValue(n, 0, 1LL << 62)) return Status::Error(error);
      // The seed must be stored before the next read, which reuses `n`. "--generate-level 7 12"
      // gives seed 7 and difficulty 12.
      out.generateSeed = static_cast<uint64_t>(n);
      if (!intValue(n, 1, 20)) return Status::Error(error);
      out.generateDifficulty = static_cast<int>(n);
    } else if (a == "--layouts" || a == "--out") {
      std::string& dir = a == "--layouts" ? out.layoutsDir : out.outDir;
      if (!value(dir)) return Status::Error(error);
      if (dir.empty()) return Status::Error(a + " needs a folder name, not an empty one");
    } else if (a == "--analytics-dump")
      out.analyticsDump = true;
    else if (a == "--demo") {
      if (!value(out.demo)) return Status::Error(error);
    } else if (a == "--autoplay")
      out.autoplay = true;
    else if (a == "--record") {
      if (!value(out.record)) return Status::Error(error);
    } else if (a == "--screenshot") {
      if (!secondsValue(d)) return Status::Error(error);
      out.screenshotTime = d;
      // The second value of the same option: in "--screenshot 12.5 shot.png" the time comes first,
      // then the file.
      if (!value(out.screenshotFile)) return Status::Error(error);
    } else if (a == "--stats")
      out.stats = true;
    else if (a == "--render-scale") {
      std::string v;
      if (!value(v)) return Status::Error(error);
      // Both ends are allowed, so 0.5 and 1 pass and 0.49 does not.
      if (!ParseFiniteNumber(v, d) || d < 0.5 || d > 1.0) {
        return Status::Error(a + ": \"" + v + "\" is not a scale from 0.5 to 1");
      }
      out.renderScale = d;
    } else if (a == "--anti-aliasing") {
      std::string v;
      if (!value(v)) return Status::Error(error);
      if (v != "on" && v != "off") {
        return Status::Error(a + ": \"" + v + "\" is not on or off");
      }
      out.antiAliasing = v == "on";
    } else if (a == "--assets") {
      if (!value(out.assetDir)) return Status::Error(error);
    } else if (a == "--collector") {
      if (!value(out.collector)) return Status::Error(error);
      // Parsed only to refuse a bad address at the start; the text itself is what is kept.
      if (Result<CollectorAddress> address = CollectorAddress::Parse(out.collector); !address)
        return Status::Error("--collector: " + address.Message());
    } else if (a == "--daily-date") {
      std::string v;
      if (!value(v)) return Status::Error(error);
      const std::optional<int> day = DailyRace::ParseDate(v);
      if (!day) return Status::Error(a + ": \"" + v + "\" is not a date as 2027-01-04");
      out.dailyDay = day;
    } else if (a == "--help" || a == "-h")
      out.help = true;
    else {
      // A stray value ends up here too: "--dev 3" is refused because of "3".
      return Status::Error("unknown option \"" + a + "\"");
    }
  }
  // Checked after the loop so that the options may come in any order. --layouts is refused even
  // beside --generate-level, which takes only --out.
  if (!out.makeLevels && !out.layoutsDir.empty())
    return Status::Error("--layouts and --out go with --make-levels");
  if (!out.makeLevels && !out.generateSeed && !out.outDir.empty())
    return Status::Error("--out goes with --make-levels or --generate-level");
  return OneCommandAtMost(out);
}

}  // namespace sr
