#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "app/session/command_line.h"
#include "game/levels/level_supply.h"

namespace sr {

// The game's level maker: makes and proves the endless levels and the daily race (LevelMaker) and hands
// each scene to the engine once it is made. On the desktop a worker thread makes them beside the frames;
// where a run must be the same every time (headless, replayed scripts) or has no threads (the browser) a
// level is made whole within one frame, the frame after the one that asked, so that what asked for it has
// drawn its loading card first. One level is made at a time, in the order asked.
class GeneratedLevelSupply : public LevelSupply {
 public:
  enum class Making { OnWorker, InFrame };
  struct Plan {
    uint64_t seed = 0;
    int difficulty = 1;
    std::string file, caption;
  };

  // `options` give the asset folder; the proof races run at the validator's frame rate whatever the run's.
  GeneratedLevelSupply(const CommandLine& options, int dailyDay, Making making);
  ~GeneratedLevelSupply() override;

  // What build scene `buildIndex` plays: the daily race of `dailyDay`, or endless level `buildIndex`.
  static Plan PlanOf(int buildIndex, int levelCount, int dailyDay);

  void Ask(int buildIndex) override;
  void AskAhead(int buildIndex) override;
  std::string Failure(int buildIndex) const override;
  int DailyDay() const override { return dailyDay_; }
  void Update() override;
  void UpdateWhilePaused() override { Update(); }
  void OnDestroy() override { Stop(); }

 private:
  struct Job {
    int buildIndex;
    Plan plan;
    uint64_t askedInFrame;
  };
  struct Done {
    int buildIndex;
    Plan plan;
    bool ok;
    std::string text;  // the scene, or why none was made
    int tries;
  };
  static Done MakeOne(const CommandLine& options, const Job& job);
  void WorkerLoop();
  void Stop();
  void HandOver(Done done);

  CommandLine proofOptions_;
  int dailyDay_;
  Making making_;
  std::set<int> asked_;                  // made, being made or waiting
  std::map<int, std::string> failures_;  // by build scene
  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::deque<Done> done_;
  bool stopping_ = false;
  std::thread worker_;
};

// Puts the game's level maker on `kept`: beside the frames on a worker thread where there is one to have and
// the run need not be the same each time it is played; made within a frame headless, from a script and in
// the browser. What the game's programs give GameSession::SetLevelSupplyMaker.
void AddGeneratedLevelSupply(Entity& kept, const CommandLine& options, int dailyDay);

}  // namespace sr
