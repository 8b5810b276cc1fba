#include "app/session/game_session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/session/storage_notice.h"
#include "game/audio/audio_director.h"
#include "game/core/game_settings.h"
#include "game/core/game_starter.h"
#include "game/core/level_manager.h"
#include "game/core/observer.h"
#include "game/core/player_manager.h"
#include "game/levels/daily_race.h"
#include "game/records/ghost_keeper.h"
#include "game/records/records_keeper.h"
#include "platform/analytics/analytics_kit.h"
#include "platform/audio/mixer.h"
#include "platform/audio/wav_file_output.h"
#include "platform/os/url_opener.h"
#include "platform/prefs/prefs_store.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/engine.h"
#include "platform/scene/load_error.h"
#include "platform/splines/rail_spline.h"

namespace sr {

GameSession::LevelSupplyMaker GameSession::levelSupplyMaker_ = nullptr;

void GameSession::SetLevelSupplyMaker(LevelSupplyMaker maker) { levelSupplyMaker_ = maker; }

GameSession::GameSession(const CommandLine& options) : options_(options) {}

GameSession::~GameSession() {
  // The engine goes first: its components may still talk to the kit and the store while they end.
  engine_.reset();
}

void GameSession::AddGeneratedScene(int buildIndex, std::string file, std::string text) {
  generated_.push_back({buildIndex, std::move(file), std::move(text)});
}

Status GameSession::Start() {
  dataDir_ = options_.DataDirOrDefault();
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
#ifndef __EMSCRIPTEN__
  // Before anything there is read: the first copy of the game on a folder is its one writer, a later one
  // plays on without keeping anything. (The browser's tabs settle it in the page.)
  folderLock_ = DataFolderLock::Acquire(dataDir_);
  storageReadOnly_ = folderLock_.IsHeldElsewhere();
#endif

  Engine::Options engineOptions;
  engineOptions.assetDir = options_.AssetDirOrDefault();
  engineOptions.seed = options_.seed;
  engine_ = std::make_unique<Engine>(engineOptions);
  for (GeneratedScene& scene : generated_)
    engine_->AddGeneratedScene(scene.buildIndex, std::move(scene.file), std::move(scene.text));
  generated_.clear();
  engine_->SetDevMode(options_.dev);
  engine_->SetHotReload(options_.dev);
  engine_->SetFirstScene(options_.demo.empty() ? options_.scene.value_or(0) : -1);

  static const bool colour = isatty(fileno(stderr));
  if (!options_.quiet) engine_->GetLog().AddSink(std::make_shared<ConsoleSink>(std::cerr, colour));
  std::string logFile = options_.logFile;
  // The folder's log is its owner's.
  if (logFile.empty() && !options_.headless && !storageReadOnly_)
    logFile = (std::filesystem::path(dataDir_) / "stickrail.log.jsonl").string();
  if (!logFile.empty()) {
    auto sink = std::make_shared<JsonLinesSink>(logFile);
    if (sink->IsOpen()) {
      engine_->GetLog().AddSink(sink);
      if (!options_.logFile.empty()) logFile_ = sink;
    } else if (options_.logFile.empty()) {
      // The windowed game's own log is a convenience: like a headless run, it plays on without it.
      engine_->GetLog().Write(LogLevel::Warning, logFile + ": cannot write the log file (" +
                                                     sink->OpenError() + "); playing without it");
    } else {
      return Status::Error(logFile + ": cannot write the log file");
    }
  }

  if (storageReadOnly_)
    engine_->GetLog().Write(LogLevel::Warning,
                            "data folder " + dataDir_ +
                                " is used by another copy of the game: this run's progress, settings and "
                                "analytics events will not be kept");
  else if (!folderLock_.Problem().empty())
    engine_->GetLog().Write(LogLevel::Warning, folderLock_.Problem() +
                                                   "; another copy of the game on this folder would not be "
                                                   "noticed");

  auto warn = [](const std::string& text) { Log::Warning(text); };
  prefs_ = std::make_unique<PrefsStore>(
      std::filesystem::path(dataDir_) / "prefs.json", warn,
      storageReadOnly_ ? PrefsStore::Access::ReadOnly : PrefsStore::Access::ReadWrite);
  engine_->SetPrefs(prefs_.get());
  // No kit at all: the bridge then reports nothing. A race that proves a generated level has nothing to
  // report, and must not start sending for the game's collector once per race.
  if (!storageReadOnly_ && !options_.silent) analytics_ = std::make_unique<AnalyticsKit>(dataDir_, warn);
  // The build's collector unless the command line names one; neither: the events stay on the device.
  const std::string collector = options_.collector.empty() ? STICKRAIL_COLLECTOR_URL : options_.collector;
  if (analytics_ && !collector.empty()) {
    UploadSettings upload;
    upload.collectorUrl = collector;
    if (const Status sending = analytics_->SendTo(upload); !sending) return sending;
    ShareStatisticsAsSet();
  }
  engine_->SetAnalytics(analytics_.get());
  if (storageReadOnly_) StorageNotice::Show(*engine_);
  GameStarter::ResetForNewRun();

  if (!options_.script.empty()) {
    ::sr::Result<std::vector<ScriptCommand>> commands = LoadInputScript(options_.script);
    if (!commands) return commands.GetStatus();
    script_ = std::make_unique<ScriptPlayer>(std::move(commands.Value()));
  }

  if (options_.autoplay) pilot_ = std::make_unique<AutoplayPilot>();
  if (!options_.record.empty()) {
    recorder_ = std::make_unique<InputRecorder>(options_.record);
    if (!recorder_->IsOpen()) {
      std::string problem = options_.record + ": cannot write the recording";
      if (!recorder_->WriteError().empty()) problem += ": " + recorder_->WriteError();
      return Status::Error(problem);
    }
  }

  if (!options_.audioOut.empty()) {
    errno = 0;
    audioFile_ = std::make_unique<WavFileOutput>(options_.audioOut);
    if (!audioFile_->IsOpen()) {
      return Status::Error(options_.audioOut + ": cannot write the sound file" +
                           (errno ? std::string(": ") + std::strerror(errno) : ""));
    }
    audioOutput_ = audioFile_.get();
  }
  // The sounds, the music and the vibration, kept across every scene load of the run.
  // A proof race (silent, maybe on a worker thread) has no sound and keeps no records or ghosts.
  if (!options_.silent) {
    Entity& audio = engine_->CreateEntity("Audio", nullptr, &engine_->PersistentScene());
    audio.AddComponent<AudioDirector>();
    // The records beside the preferences, read-only with them.
    Entity& records = engine_->CreateEntity("Records", nullptr, &engine_->PersistentScene());
    records.AddComponent<RecordsKeeper>()->Open(std::filesystem::path(dataDir_) / RecordsKeeper::kFileName,
                                                storageReadOnly_);
    records.AddComponent<GhostKeeper>()->Open(dataDir_, storageReadOnly_);
    // The endless levels and the daily race, made as they are asked for.
    if (levelSupplyMaker_) {
      Entity& levels = engine_->CreateEntity("LevelSupply", nullptr, &engine_->PersistentScene());
      levelSupplyMaker_(levels, options_, options_.dailyDay.value_or(DailyRace::TodayUtc()));
    }
  }

  try {
    if (!options_.demo.empty()) {
      const auto& index = engine_->Assets().LoadJson("demos/demos.json");
      std::string file;
      if (index.contains("demos") && index["demos"].is_array())
        for (const auto& d : index["demos"])
          if (d.value("name", "") == options_.demo) file = d.value("file", "");
      if (file.empty()) {
        return Status::Error("no demo named \"" + options_.demo + "\" (see --demo list)");
      }
      if (!AssetDatabase::StaysInside(file))
        return Status::Error("demos/demos.json: the scene of demo \"" + options_.demo + "\", \"" + file +
                             "\", is not a name inside the asset folder");
      engine_->LoadSceneFile(file);
    } else {
      engine_->LoadSceneNow(options_.scene.value_or(0));
    }
  } catch (const LoadError& e) {
    return Status::Error(e.what());
  }
  return PlacePlayerFrom();
}

Status GameSession::PlacePlayerFrom() {
  if (!options_.from || engine_->SceneLoads() == placedAtLoad_) return Status::Ok();
  PlayerManager* player = engine_->FindFirst<PlayerManager>();
  if (!player) return Status::Ok();  // the boot scene, a menu: nothing to place
  placedAtLoad_ = engine_->SceneLoads();
  auto* follower = player->GetEntity().GetComponent<SplineFollower>();
  RailSpline* rail = follower ? follower->Spline() : nullptr;
  if (!rail || rail->Length() <= 0) {
    return Status::Error("--from: the player has no rail to start along");
  }
  if (*options_.from >= rail->Length()) {
    char length[32];
    std::snprintf(length, sizeof length, "%.1f", rail->Length());
    return Status::Error("--from: the player's rail \"" + rail->GetEntity().Name() + "\" is only " + length +
                         " m long");
  }
  // Before the racer's first Start: it is placed there, and the race clock starts there with the start press.
  follower->percent = *options_.from / rail->Length();
  return Status::Ok();
}

void GameSession::ShareStatisticsAsSet() {
  if (analytics_) analytics_->SetSharing(GameSettings::IsOn(prefs_.get(), GameSettings::ShareStatistics));
}

Status GameSession::Frame(float dt) {
  // Input keeps the run's clock, which goes on through a pause: a script can pause, wait and resume.
  const double frameTime = engine_->Time().unscaledTime + dt;
  if (script_) script_->BeforeFrame(*engine_, frameTime);
  if (pilot_) pilot_->BeforeFrame(*engine_, frameTime);
  if (recorder_) recorder_->BeforeFrame(*engine_, frameTime, dt, !options_.headless);
  try {
    // The mix is brought up to this frame's time before the frame runs, so what the frame starts is heard
    // from the frame's own time on. It follows the unscaled clock: on the pause panel the music and the
    // taps go on while the race stands still.
    engine_->System<sr::Mixer>().AdvanceTo(frameTime, audioOutput_);
    engine_->Step(dt);
  } catch (const LoadError& e) {
    return Status::Error(e.what());
  }
  // The switch takes effect at once; the sending itself is the kit's, beside the frame.
  ShareStatisticsAsSet();
  if (analytics_) analytics_->Pump();
  return PlacePlayerFrom();
}

float GameSession::NextFrameTime(float fallback) const {
  float dt = fallback;
  if (script_ && script_->RecordedFrameTime(engine_->Time().unscaledTime, dt)) return dt;
  return fallback;
}

std::string GameSession::Finish() {
  std::vector<std::string> problems;
  if (recorder_) {
    recorder_->Finish();
    if (!recorder_->WriteError().empty())
      problems.push_back(options_.record + ": the recording is incomplete: " + recorder_->WriteError());
  }
  if (audioFile_) {
    if (const Status closed = audioFile_->Close(); !closed)
      problems.push_back("the sound file " + options_.audioOut + " " + closed.Message());
  }
  if (logFile_ && !logFile_->WriteError().empty())
    problems.push_back(options_.logFile + ": the log is incomplete: " + logFile_->WriteError());
  std::string text;
  for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
  return text;
}

bool GameSession::Done() const {
  if (script_ && script_->QuitDue(engine_->Time().unscaledTime)) return true;
  if (options_.seconds && engine_->Time().unscaledTime + 1e-9 >= *options_.seconds) return true;
  return false;
}

std::string GameSession::Result() const {
  Observer* hub = engine_->FindFirst<Observer>();
  if (!hub) return "running";
  if (hub->Result() > 0) return "won";
  if (hub->Result() < 0) return "lost";
  return "running";
}

std::string GameSession::EndLine() const {
  Scene* scene = engine_->ActiveScene();
  int sceneIndex = scene ? scene->BuildIndex() : -1;
  LevelManager* levels = engine_->FindFirst<LevelManager>();
  int level = levels ? levels->CurrentLevel() : 0;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", engine_->Time().time);
  return "stickrail: scene " + std::to_string(sceneIndex) + " level " + std::to_string(level) + " " +
         Result() + " after " + seconds + " s";
}

int RunHeadless(const CommandLine& options) {
  // Nothing is drawn without a window; a silent run that writes no picture would look like a success.
  if (options.screenshotTime) {
    std::cerr << "stickrail: --screenshot needs a window; a headless run draws nothing\n";
    return 2;
  }
  CommandLine o = options;
  o.headless = true;
  if (!o.seconds && o.script.empty()) o.seconds = 60.0;
  // A headless run is a test or a tool: addresses are noted, never opened.
  SetUrlLauncher(
      [](const std::vector<std::string>& argv) { Log::Info("headless: not opening " + argv.back()); });
  GameSession session(o);
  if (const ::sr::Status started = session.Start(); !started) {
    std::cerr << "stickrail: " << started.Message() << "\n";
    return 2;
  }
  const float dt = 1.0f / static_cast<float>(o.fps);
  // A script without --seconds runs until it quits, or 10 minutes of game time at most.
  const double limit = o.seconds.value_or(600.0);
  while (!session.Done() && session.GetEngine().Time().unscaledTime + 1e-9 < limit) {
    if (const ::sr::Status framed = session.Frame(session.NextFrameTime(dt)); !framed) {
      std::cerr << "stickrail: " << framed.Message() << "\n";
      std::cout << session.EndLine() << std::endl;
      if (const std::string problem = session.Finish(); !problem.empty())
        std::cerr << "stickrail: " << problem << "\n";
      return 2;
    }
  }
  std::cout << session.EndLine() << std::endl;
  if (const std::string problem = session.Finish(); !problem.empty()) {
    std::cerr << "stickrail: " << problem << "\n";
    return 2;
  }
  return 0;
}

}  // namespace sr
