#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/scripts/autoplay_pilot.h"
#include "app/scripts/input_recorder.h"
#include "app/scripts/input_script.h"
#include "app/session/command_line.h"
#include "platform/core/status.h"
#include "platform/os/data_folder_lock.h"

namespace sr {

class Engine;
class Entity;
class PrefsStore;
class AnalyticsKit;
class JsonLinesSink;
class AudioOutput;
class WavFileOutput;

// One run of the game: the engine with its preference store, analytics kit and log sinks, the first scene,
// and the scripted input. Headless and windowed hosts drive it frame by frame.
class GameSession {
 public:
  // Adds what makes the endless levels and the daily race to the run's kept entity. The level maker
  // stands above the session (it proves levels with sessions of its own), so the program that links it
  // sets this before any session starts; unset, a run makes no levels.
  using LevelSupplyMaker = void (*)(Entity& kept, const CommandLine& options, int dailyDay);
  static void SetLevelSupplyMaker(LevelSupplyMaker maker);

  explicit GameSession(const CommandLine& options);
  ~GameSession();

  // A scene made in memory (a generated level) that the run can load as build scene `buildIndex`; before
  // Start.
  void AddGeneratedScene(int buildIndex, std::string file, std::string text);
  // Sets everything up and opens the first scene; false with a message when a file cannot be used.
  Status Start();
  // One frame of dt seconds; false with a message when a scene load fails mid-run.
  Status Frame(float dt);
  // The frame time to use for the next frame: a replayed recording's own, otherwise `fallback`.
  float NextFrameTime(float fallback) const;
  // Ends what the run writes (the recording's closing line, the sound file's header) and says what it
  // could not write of what it was asked to (the recording, the sound, the --log file), or empty; such a
  // run fails. Once, at the end of the run.
  std::string Finish();
  // The run is over: its time is up or the script quit.
  bool Done() const;
  // "stickrail: scene S level L won|lost|running after T s"
  std::string EndLine() const;
  // "won", "lost" or "running".
  std::string Result() const;

  Engine& GetEngine() { return *engine_; }
  const CommandLine& Options() const { return options_; }
  const std::string& DataDir() const { return dataDir_; }
  // Another copy of the game owns the data folder: this run keeps nothing, and says so on screen.
  bool StorageReadOnly() const { return storageReadOnly_; }
  // Where the mix goes: the windowed host's sound device, unless --audio-out sends it to a file.
  void SetAudioOutput(AudioOutput* output) {
    if (!audioFile_) audioOutput_ = output;
  }

 private:
  static LevelSupplyMaker levelSupplyMaker_;
  // --from: the player of a freshly loaded level starts that far along its rail.
  Status PlacePlayerFrom();
  // Hands the player's "Share anonymous statistics" to the analytics kit.
  void ShareStatisticsAsSet();

  CommandLine options_;
  std::string dataDir_;
  // Held until the stores below have closed: declared before them, so it goes after them.
  DataFolderLock folderLock_;
  bool storageReadOnly_ = false;
  uint64_t placedAtLoad_ = 0;  // the scene load --from last placed the player in
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<AnalyticsKit> analytics_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ScriptPlayer> script_;
  std::unique_ptr<AutoplayPilot> pilot_;
  std::unique_ptr<InputRecorder> recorder_;
  std::unique_ptr<WavFileOutput> audioFile_;
  std::shared_ptr<JsonLinesSink> logFile_;  // the --log file asked for, whose every line must land
  AudioOutput* audioOutput_ = nullptr;
  struct GeneratedScene {
    int buildIndex;
    std::string file, text;
  };
  std::vector<GeneratedScene> generated_;
};

// The headless run: fixed frame time, the simulated 1080 x 1920 screen; returns the exit status.
int RunHeadless(const CommandLine& options);

}  // namespace sr
