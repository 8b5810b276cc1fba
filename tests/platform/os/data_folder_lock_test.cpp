/*
 * Checks who gets the lock on a data folder when several lock objects in one process ask for it. A
 * second taker is refused while the first holds, with or without a wait, and gets the lock once
 * the holder is replaced by an empty one. Folders where no lock file can be made or opened give a
 * third state, with a message naming the failed step.
 */
#include "platform/os/data_folder_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using State = sr::DataFolderLock::State;
using namespace std::chrono_literals;

// Linux lists a process's open descriptors in this folder. Listing it opens one more, which is
// counted too, so a count means something only next to another taken the same way.
int OpenDescriptors() {
  return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

class DataFolderLockTest : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_ = sr::test::MakeTempDir("stickrail-lock-");
};

TEST_F(DataFolderLockTest, OneHolderAtATimeUntilItLetsGo) {
  const fs::path dir = root_ / "new" / "data";
  sr::DataFolderLock first = sr::DataFolderLock::Acquire(dir);
  EXPECT_EQ(first.GetState(), State::Held);
  EXPECT_TRUE(fs::is_regular_file(dir / sr::DataFolderLock::kFileName));
  // A refused lock leaves nothing open behind it: a game that plays on read-only keeps no descriptor.
  const int open = OpenDescriptors();
  EXPECT_EQ(sr::DataFolderLock::Acquire(dir).GetState(), State::HeldElsewhere);
  EXPECT_EQ(OpenDescriptors(), open);

  // Moved, it still holds; let go within the wait, it passes to the one waiting.
  sr::DataFolderLock moved = std::move(first);
  EXPECT_EQ(sr::DataFolderLock::Acquire(dir, 20ms).GetState(), State::HeldElsewhere);
  // Assigning an empty lock drops the held one. The 100 ms fall inside the 5 s the main thread
  // waits below, and that thread leaves `moved` alone once this one starts.
  std::thread release([&] {
    std::this_thread::sleep_for(100ms);
    moved = sr::DataFolderLock();
  });
  const auto start = std::chrono::steady_clock::now();
  sr::DataFolderLock next = sr::DataFolderLock::Acquire(dir, 5s);
  release.join();
  EXPECT_EQ(next.GetState(), State::Held);
  // Well above the 100 ms until release and well below the 5 s allowed, so the lock must have been
  // noticed as free during the wait, not at its end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(DataFolderLockTest, AFolderWhereNoLockCanBeTakenSaysWhy) {
  std::ofstream(root_ / "plain-file") << "x";
  fs::create_directories(root_ / "linked");
  // The link's target does not exist. An open that followed the link and created the file would
  // make "elsewhere", which the last check looks for.
  fs::create_symlink(root_ / "elsewhere", root_ / "linked" / sr::DataFolderLock::kFileName);
  const struct {
    fs::path dir;
    const char* says;
  } cases[] = {
      {root_ / "plain-file" / "data", "cannot create "},
      {root_ / "linked", "cannot open "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir.string());
    const sr::DataFolderLock lock = sr::DataFolderLock::Acquire(c.dir, 50ms);
    EXPECT_EQ(lock.GetState(), State::Unavailable);
    EXPECT_THAT(lock.Problem(), HasSubstr(c.says));
  }
  EXPECT_FALSE(fs::exists(root_ / "elsewhere")) << "nothing is made at the end of a link";
}

}  // namespace
