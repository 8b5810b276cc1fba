#pragma once
#include <chrono>
#include <filesystem>
#include <string>

namespace sr {

// One writer per data folder: an advisory lock on "<folder>/stickrail.lock", held for as long as this object
// lives. Each copy of the game keeps its own picture of the stores and writes whole files back, so two
// writers on one folder undo each other's changes. The kernel drops the lock when the process ends, however
// it ends, so a crash never leaves the folder locked.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "stickrail.lock";

  enum class State {
    Held,           // this process is the folder's one writer
    HeldElsewhere,  // another process holds the folder
    Unavailable,    // no lock can be taken there (a folder that cannot be made, or is read-only)
  };

  // Makes the folder if it is missing and takes its lock, trying again until `wait` has passed while
  // another process holds it.
  static DataFolderLock Acquire(const std::filesystem::path& folder,
                                std::chrono::milliseconds wait = std::chrono::milliseconds(0));

  DataFolderLock() = default;
  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;
  ~DataFolderLock();

  State GetState() const { return state_; }
  bool IsHeld() const { return state_ == State::Held; }
  bool IsHeldElsewhere() const { return state_ == State::HeldElsewhere; }
  // Why no lock could be taken, when Unavailable.
  const std::string& Problem() const { return problem_; }

 private:
  void Release();

  int fd_ = -1;
  State state_ = State::Unavailable;
  std::string problem_;
};

}  // namespace sr
