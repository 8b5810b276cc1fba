/*
 * Turns requests for generated scenes into jobs, has each one made and proved, and passes the
 * outcome to the engine or to a table of failures. Ask queues a job, WorkerLoop or Update takes it
 * and runs MakeOne, and HandOver, called only from Update, records the result. The mutex guards
 * the two queues and the stop flag; asked_ and failures_ go without it because the worker never
 * touches them.
 */
#include "app/proving/generated_level_supply.h"

#include <cinttypes>
#include <cstdio>

#include "app/proving/level_maker.h"
#include "game/levels/daily_race.h"
#include "game/levels/endless_levels.h"
#include "platform/log/log.h"
#include "platform/scene/engine.h"

namespace sr {

namespace {

// FNV-1a over the scene's bytes: the log says which scene was made, so that two devices can be compared.
std::string SceneHash(const std::string& text) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  // Without the cast, a byte above 127 would be sign-extended where char is signed, and one scene
  // would hash differently on two platforms.
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
  return hex;
}

}  // namespace

GeneratedLevelSupply::GeneratedLevelSupply(const CommandLine& options, int dailyDay, Making making)
    : dailyDay_(dailyDay), making_(making) {
  proofOptions_.assetDir = options.assetDir;
  proofOptions_.quiet = true;
  proofOptions_.silent = true;
  // Started last: the worker reads proofOptions_ without the lock, so the options must be complete
  // before the thread exists.
  if (making_ == Making::OnWorker) worker_ = std::thread([this] { WorkerLoop(); });
}

GeneratedLevelSupply::~GeneratedLevelSupply() { Stop(); }

GeneratedLevelSupply::Plan GeneratedLevelSupply::PlanOf(int buildIndex, int levelCount, int dailyDay) {
  if (buildIndex == DailyRace::kScene)
    return {DailyRace::Seed(dailyDay), DailyRace::kDifficulty,
            "generated/daily_" + DailyRace::DateText(dailyDay) + ".json", "DAILY RACE"};
  return {EndlessLevels::Seed(buildIndex), EndlessLevels::Difficulty(buildIndex, levelCount),
          "generated/endless_" + std::to_string(buildIndex) + ".json", ""};
}

void GeneratedLevelSupply::Ask(int buildIndex) {
  Engine& engine = GetEngine();
  const int levelCount = engine.SceneCountInBuild() - 1;
  // Nothing is ever taken out of asked_, so a level that failed is not queued again and its
  // failure text stays.
  if (asked_.count(buildIndex) || engine.HasScene(buildIndex)) return;
  if (buildIndex != DailyRace::kScene && !EndlessLevels::IsEndless(buildIndex, levelCount)) {
    failures_[buildIndex] = "scene " + std::to_string(buildIndex) + " is not a generated level";
    return;
  }
  asked_.insert(buildIndex);
  Job job{buildIndex, PlanOf(buildIndex, levelCount, dailyDay_), engine.Time().frameCount};
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(job));
  wake_.notify_one();
}

void GeneratedLevelSupply::AskAhead(int buildIndex) {
  // Made in a frame, a level not needed yet would hold up that frame, so asking ahead does nothing
  // there.
  if (making_ == Making::OnWorker) Ask(buildIndex);
}

std::string GeneratedLevelSupply::Failure(int buildIndex) const {
  const auto it = failures_.find(buildIndex);
  return it == failures_.end() ? std::string() : it->second;
}

GeneratedLevelSupply::Done GeneratedLevelSupply::MakeOne(const CommandLine& options, const Job& job) {
  const LevelMaker::Made made = LevelMaker::Make(options, job.plan.seed, job.plan.difficulty, job.buildIndex,
                                                 job.plan.file, job.plan.caption);
  return {job.buildIndex, job.plan, made.ok, made.ok ? made.scene : made.WhyNot(), made.tries};
}

void GeneratedLevelSupply::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The condition is tested under the lock before sleeping, so a job queued while the worker was
    // busy is not missed.
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Stopping comes before the queue: jobs still waiting are abandoned.
    if (stopping_) return;
    const Job job = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked while the level is made, so that Ask and Update need not wait for the proof races.
    lock.unlock();
    Done done = MakeOne(proofOptions_, job);
    lock.lock();
    done_.push_back(std::move(done));
  }
}

void GeneratedLevelSupply::Update() {
  if (making_ == Making::InFrame) {
    std::optional<Job> job;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A job asked for in frame 100 is passed over until the frame count reaches 101; at most one
      // is taken per call.
      if (!queue_.empty() && queue_.front().askedInFrame < GetEngine().Time().frameCount) {
        job = std::move(queue_.front());
        queue_.pop_front();
      }
    }
    if (job) HandOver(MakeOne(proofOptions_, *job));
    return;
  }
  std::deque<Done> done;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping keeps the lock short; the results are then handed over without it.
    done.swap(done_);
  }
  for (Done& one : done) HandOver(std::move(one));
}

void GeneratedLevelSupply::HandOver(Done done) {
  if (!done.ok) {
    Log::Warning(done.plan.file + " could not be made: " + done.text);
    failures_[done.buildIndex] = done.text;
    return;
  }
  Log::Info("Made " + done.plan.file + " (difficulty " + std::to_string(done.plan.difficulty) + ", try " +
            std::to_string(done.tries) + ", scene " + SceneHash(done.text) + ")");
  // The text is moved away here, so the hash in the log line above has to be taken first.
  GetEngine().AddGeneratedScene(done.buildIndex, done.plan.file, std::move(done.text));
}

void GeneratedLevelSupply::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so the worker cannot test the flag, miss the change and then sleep
    // through the notification.
    stopping_ = true;
  }
  wake_.notify_all();
  // Waits for a level in the making to finish. With no worker, or on the second call from the
  // destructor after OnDestroy, there is nothing to join.
  if (worker_.joinable()) worker_.join();
}

void AddGeneratedLevelSupply(Entity& kept, const CommandLine& options, int dailyDay) {
#ifdef __EMSCRIPTEN__
  const auto making = GeneratedLevelSupply::Making::InFrame;
#else
  const auto making = options.headless || !options.script.empty() ? GeneratedLevelSupply::Making::InFrame
                                                                  : GeneratedLevelSupply::Making::OnWorker;
#endif
  kept.AddComponent<GeneratedLevelSupply>(options, dailyDay, making);
}

}  // namespace sr
