/*
 * Exercises a store of integers kept as one JSON object in a file, checking both what it answers
 * from memory and what it leaves on disk. The store reads its file when built and saves at each
 * change, so tests build a second store on the same path to see what was really saved. Every test
 * gets a temporary folder of its own, and the stores' warnings collect in one list of the fixture,
 * where their number matters as much as their text. The later tests cover damaged files, failed
 * saves, a reader running alongside, leftovers of killed saves and read-only use.
 */
#include "platform/prefs/prefs_store.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so it needs a writable string, and the folder's real
    // name is known only after the call.
    std::string pattern = (fs::temp_directory_path() / "stickrail-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    file_ = root_ / "prefs.json";
  }
  void TearDown() override { fs::remove_all(root_); }

  // The sink keeps a pointer to the fixture, so a store must not outlive its test. Stores built in
  // one test share the list: a count covers all of them until it is cleared.
  sr::PrefsStore::WarningSink Capture() {
    return [this](const std::string& text) { warnings_.push_back(text); };
  }
  void WriteFile(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  // A missing file reads as an empty string, not as an error. Binary mode keeps the bytes as they
  // are, so damaged texts can be compared exactly.
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Sorted because a directory is listed in no particular order, and the tests compare whole
  // lists.
  static std::vector<std::string> DirectoryEntries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  fs::path file_;
  std::vector<std::string> warnings_;
};

TEST_F(PrefsStoreTest, SetGetHasDelete) {
  sr::PrefsStore prefs(file_, Capture());
  EXPECT_FALSE(prefs.HasKey("currentLevel"));
  EXPECT_EQ(prefs.GetInt("currentLevel"), 0);
  EXPECT_EQ(prefs.GetInt("currentLevel", 7), 7);

  prefs.SetInt("currentLevel", 3);
  prefs.SetInt("currentLevel", 4);
  prefs.SetInt("Finished", 0);
  EXPECT_TRUE(prefs.HasKey("currentLevel"));
  EXPECT_EQ(prefs.GetInt("currentLevel", 7), 4);
  EXPECT_TRUE(prefs.HasKey("Finished"));  // zero is a value, not absence
  EXPECT_EQ(prefs.GetInt("Finished", 7), 0);

  prefs.DeleteKey("currentLevel");
  // Deleting a key that was never set is no fault: the list of warnings is still empty at the end.
  prefs.DeleteKey("never-set");
  EXPECT_FALSE(prefs.HasKey("currentLevel"));
  EXPECT_TRUE(prefs.HasKey("Finished"));
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("Finished"));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(PrefsStoreTest, ValuesPersistAcrossInstances) {
  // The length of 6 keeps the zero byte and what follows it; built from the literal alone, the
  // last key would end at "nul".
  const std::string oddKeys[] = {"", "with \"quotes\" and \\", "line\nbreak", "n\xc3\xa4me",
                                 std::string("nul\0in", 6)};
  {
    // This store is gone before the next is built, so what the second one answers can only come
    // from the file.
    sr::PrefsStore prefs(file_, Capture());
    prefs.SetInt("low", INT_MIN);
    prefs.SetInt("high", INT_MAX);
    prefs.SetInt("gone", 1);
    // The keys get 1 to 5, never 0: a key lost on the way would read as 0, the default, and be
    // noticed.
    for (int i = 0; const auto& key : oddKeys) prefs.SetInt(key, ++i);
    prefs.DeleteKey("gone");
  }
  sr::PrefsStore prefs(file_, Capture());
  EXPECT_EQ(prefs.GetInt("low"), INT_MIN);
  EXPECT_EQ(prefs.GetInt("high"), INT_MAX);
  EXPECT_FALSE(prefs.HasKey("gone"));
  for (int i = 0; const auto& key : oddKeys) EXPECT_EQ(prefs.GetInt(key), ++i) << key;

  prefs.DeleteAll();
  EXPECT_FALSE(sr::PrefsStore(file_, Capture()).HasKey("high"));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(PrefsStoreTest, ReadsAHandWrittenFile) {
  WriteFile(R"({"currentLevel": 3, "Finished": 1, "debt": -5})");
  sr::PrefsStore prefs(file_, Capture());
  EXPECT_EQ(prefs.GetInt("currentLevel"), 3);
  EXPECT_EQ(prefs.GetInt("Finished"), 1);
  EXPECT_EQ(prefs.GetInt("debt"), -5);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(PrefsStoreTest, WritesAPlainJsonObjectAndNoLeftovers) {
  // Neither "a" nor "b" exists yet, so the first save has to create both folders.
  const fs::path nested = root_ / "a" / "b" / "prefs.json";
  sr::PrefsStore prefs(nested, Capture());
  for (int i = 0; i < 5; ++i) prefs.SetInt("currentLevel", i);
  prefs.SetInt("Finished", 1);

  EXPECT_EQ(nlohmann::json::parse(ReadFile(nested)), nlohmann::json({{"currentLevel", 4}, {"Finished", 1}}));
  EXPECT_EQ(DirectoryEntries(nested.parent_path()), std::vector<std::string>{"prefs.json"});
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(PrefsStoreTest, UnusableFileIsMovedAsideAndTheStoreStartsEmpty) {
  // A file is usable only if it is an object whose values are all integers that fit 32 bits. The
  // two limits are missed by one: 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN - 1. 1e3 is
  // a whole number, but JSON parsing gives it as floating point, so it is refused as well.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"truncated", R"({"currentLevel": 3, "Fin)"},
      {"array", "[1, 2, 3]"},
      {"number", "3"},
      {"string value", R"({"currentLevel": "3"})"},
      {"fraction", R"({"currentLevel": 3.5})"},
      {"bool", R"({"currentLevel": true})"},
      {"nested", R"({"currentLevel": {"n": 3}})"},
      {"just above 32 bits", R"({"currentLevel": 2147483648})"},
      {"just below 32 bits", R"({"currentLevel": -2147483649})"},
      {"huge", R"({"currentLevel": 123456789012345678901234567890})"},
      {"one bad value among good", R"({"a": 1, "currentLevel": 1e3, "z": 2})"},
      {"not UTF-8", "{\"\xff\": 1}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty folder and no warnings, so the single copy and single warning
    // found below are its own.
    fs::remove_all(root_);
    fs::create_directories(root_);
    warnings_.clear();
    WriteFile(c.text);

    sr::PrefsStore prefs(file_, Capture());
    EXPECT_FALSE(prefs.HasKey("currentLevel"));
    // In the case with one bad value, "a" is a good entry before it. It must be gone too: a file
    // is taken whole or not at all.
    EXPECT_FALSE(prefs.HasKey("a"));
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_THAT(warnings_[0], StartsWith("prefs: "));
    EXPECT_THAT(warnings_[0], HasSubstr("prefs.json.corrupt-"));

    const auto names = DirectoryEntries(root_);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_THAT(names[0], ::testing::MatchesRegex("prefs\\.json\\.corrupt-[0-9]+"));
    EXPECT_EQ(ReadFile(root_ / names[0]), c.text);

    prefs.SetInt("currentLevel", 1);  // and the store works from here on
    EXPECT_EQ(sr::PrefsStore(file_, Capture()).GetInt("currentLevel"), 1);
    // Still the one warning from the start: neither the save nor the store that read it back added
    // another.
    EXPECT_EQ(warnings_.size(), 1u);
  }
}

// The second damaged file is met while the first copy is still in the folder, so it needs another
// name. Exactly two entries also means that prefs.json itself was moved both times, not copied.
TEST_F(PrefsStoreTest, EarlierCorruptCopiesAreKept) {
  WriteFile("first");
  sr::PrefsStore first(file_, Capture());
  WriteFile("second");
  sr::PrefsStore second(file_, Capture());

  EXPECT_EQ(warnings_.size(), 2u);
  const auto names = DirectoryEntries(root_);
  ASSERT_EQ(names.size(), 2u);
  std::vector<std::string> contents = {ReadFile(root_ / names[0]), ReadFile(root_ / names[1])};
  // Which name sorts first is not what is tested, so the contents are compared in sorted order.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PrefsStoreTest, WriteFailureWarnsAndKeepsTheValueInMemory) {
  // A plain file where a folder is needed makes the save fail for any user; withdrawn permissions
  // would not stop root.
  const fs::path regularFile = root_ / "plain-file";
  std::ofstream(regularFile) << "x";
  sr::PrefsStore prefs(regularFile / "data" / "prefs.json", Capture());
  EXPECT_TRUE(warnings_.empty());  // nothing there yet is a first run, not a fault

  const sr::Status saved = prefs.SetInt("currentLevel", 5);
  EXPECT_FALSE(saved);
  EXPECT_EQ(prefs.GetInt("currentLevel"), 5);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_THAT(warnings_[0], StartsWith("prefs: "));
  EXPECT_THAT(saved.Message(), HasSubstr("cannot create"));
  EXPECT_THAT(warnings_[0], HasSubstr(saved.Message()));
  // Deleting has to save as well, so it reports the failure just as setting does.
  EXPECT_FALSE(prefs.DeleteKey("currentLevel"));
  EXPECT_FALSE(prefs.DeleteAll());
  EXPECT_EQ(ReadFile(regularFile), "x");

  sr::PrefsStore working(file_, Capture());
  EXPECT_TRUE(working.SetInt("currentLevel", 5));
  const sr::Status deleted = working.DeleteKey("currentLevel");
  EXPECT_TRUE(deleted);
  EXPECT_EQ(deleted.Message(), "");
}

// The browser host copies the file when it hears of a save: it must hear every change, only once the file
// holds it, and never a change that did not reach the file.
TEST_F(PrefsStoreTest, SaveListenerHearsEachChangeOnceTheFileHoldsIt) {
  sr::PrefsStore prefs(file_, Capture());
  std::vector<std::string> heard;
  // The listener reads the file at the moment it is called, so each entry is what the file held
  // then. Called too early, it would record the text from before the change, and for the first
  // change an empty string, which does not parse.
  prefs.SetSaveListener([&] { heard.push_back(ReadFile(file_)); });
  prefs.SetInt("currentLevel", 2);
  prefs.SetInt("Finished", 1);
  prefs.DeleteKey("Finished");
  prefs.DeleteAll();
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(nlohmann::json::parse(heard[0]), nlohmann::json({{"currentLevel", 2}}));
  EXPECT_EQ(nlohmann::json::parse(heard[1]), nlohmann::json({{"Finished", 1}, {"currentLevel", 2}}));
  EXPECT_EQ(nlohmann::json::parse(heard[2]), nlohmann::json({{"currentLevel", 2}}));
  // DeleteAll leaves a file with an empty object in it, not a missing or empty file.
  EXPECT_EQ(nlohmann::json::parse(heard[3]), nlohmann::json::object());

  const fs::path regularFile = root_ / "plain-file";
  std::ofstream(regularFile) << "x";
  sr::PrefsStore failing(regularFile / "prefs.json", Capture());
  bool heardFailure = false;
  failing.SetSaveListener([&] { heardFailure = true; });
  EXPECT_FALSE(failing.SetInt("currentLevel", 3));
  EXPECT_FALSE(heardFailure);
}

// Each save must put a new file in the old one's place whole (write a temporary file, rename it over):
// written in place, a reader or a kill at the wrong moment meets an empty or half-written file.
TEST_F(PrefsStoreTest, EverySaveReplacesTheFileWhole) {
  sr::PrefsStore prefs(file_, Capture());
  // Enough keys that a file written in place is seen half-written.
  for (int i = 0; i < 200; ++i) prefs.SetInt("padding-" + std::to_string(i), i);

  // The two atomics are shared while both threads run. `torn` belongs to the reader until the
  // join, so it needs no lock.
  std::atomic<bool> done = false;
  std::atomic<int> reads = 0;
  std::vector<std::string> torn;
  std::thread reader([&] {
    while (!done) {
      const std::string text = ReadFile(file_);
      ++reads;
      // With exceptions off, a text that does not parse comes back as a discarded value; thrown
      // inside the thread, the error would end the process. Three samples are enough for the
      // failure message.
      if (nlohmann::json::parse(text, nullptr, false).is_discarded() && torn.size() < 3) torn.push_back(text);
    }
  });
  struct stat before {};
  for (int level = 1; level <= 100; ++level) {
    ASSERT_EQ(stat(file_.c_str(), &before), 0);
    // The second name keeps the old file alive after the save, for two reasons: its text can still
    // be read, and its inode number cannot be given to the new file, which would make the
    // comparison below fail by chance. The previous round's link goes first, since a hard link
    // cannot be made over an existing name.
    const fs::path keptOld = root_ / "old-link";
    fs::remove(keptOld);
    fs::create_hard_link(file_, keptOld);
    const std::string oldText = ReadFile(file_);

    ASSERT_TRUE(prefs.SetInt("currentLevel", level));
    struct stat after {};
    ASSERT_EQ(stat(file_.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "save " << level << " wrote into the old file";
    // The old file is untouched: the new one took its place.
    EXPECT_EQ(ReadFile(keptOld), oldText);
    if (HasFailure()) break;
  }
  done = true;
  reader.join();
  // Without a single read, finding no torn text would prove nothing.
  EXPECT_GT(reads.load(), 0);
  EXPECT_THAT(torn, ::testing::IsEmpty());
  EXPECT_TRUE(warnings_.empty());
}

// A leftover is the store's file name, ".tmp-" and six characters. It is removed when a store is
// built, unless it is locked or is not a regular file.
TEST_F(PrefsStoreTest, TemporariesOfKilledSavesAreRemovedAtStart) {
  const auto make = [&](const std::string& name) {
    std::ofstream(root_ / name) << "{";
    return root_ / name;
  };
  make("prefs.json.tmp-a1B2c3");
  make("prefs.json.tmp-zzzzzz");
  // A save running in another game holds a lock on its file.
  const fs::path live = make("prefs.json.tmp-LiVe00");
  const int liveFd = open(live.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(liveFd, 0);
  // flock belongs to the opened file, not to the process, so the store's own open of this file
  // meets the lock as it would one from another game.
  ASSERT_EQ(flock(liveFd, LOCK_EX), 0);
  // Not a temporary of this store.
  make("prefs.json.tmp-toolong1");
  make("other.json.tmp-a1B2c3");
  // "folder" has six letters, so the name alone would match; being a directory is what spares it.
  fs::create_directory(root_ / "prefs.json.tmp-folder");

  sr::PrefsStore prefs(file_, Capture());
  // Closing releases the lock, so it has to wait until the store has been built and has done its
  // cleaning.
  close(liveFd);
  EXPECT_EQ(DirectoryEntries(root_),
            (std::vector<std::string>{"other.json.tmp-a1B2c3", "prefs.json.tmp-LiVe00",
                                      "prefs.json.tmp-folder", "prefs.json.tmp-toolong1"}));
  EXPECT_TRUE(warnings_.empty());
}

// The store of a game that another copy owns: read once, changed in memory only, the folder as it was.
TEST_F(PrefsStoreTest, AReadOnlyStoreNeverTouchesTheFolder) {
  const std::string temporary = "prefs.json.tmp-a1B2c3";
  std::ofstream(root_ / temporary) << "{";
  for (const std::string& text : {std::string("{\"currentLevel\": 4}"), std::string("{\"currentLevel\": ")}) {
    SCOPED_TRACE(text);
    WriteFile(text);
    warnings_.clear();
    sr::PrefsStore prefs(file_, Capture(), sr::PrefsStore::Access::ReadOnly);
    EXPECT_TRUE(prefs.IsReadOnly());
    // Of the two texts, only the first ends in a brace; the second breaks off before its value, so
    // the store starts empty and answers 0.
    const bool usable = text.back() == '}';
    EXPECT_EQ(prefs.GetInt("currentLevel"), usable ? 4 : 0);
    if (!usable) {
      ASSERT_EQ(warnings_.size(), 1u);
      EXPECT_THAT(warnings_[0], HasSubstr("is not valid JSON; left for the copy of the game that owns it"));
    }

    const sr::Status set = prefs.SetInt("currentLevel", 5);
    EXPECT_FALSE(set);
    EXPECT_THAT(set.Message(), HasSubstr("read-only"));
    // This key was never set, yet the answer is still a failure: a read-only store reports every
    // change as not saved.
    EXPECT_FALSE(prefs.DeleteKey("soundOn"));
    EXPECT_FALSE(prefs.DeleteAll());
    // The value 0 differs from the default of 1 asked for next, so it must come from memory
    // although the save was refused.
    prefs.SetInt("soundOn", 0);
    EXPECT_EQ(prefs.GetInt("soundOn", 1), 0);
    EXPECT_EQ(warnings_.size(), usable ? 0u : 1u) << "said once, by the game, not at every change";
    EXPECT_EQ(ReadFile(file_), text);
    // The leftover temporary stays too: a store that may write would have removed it when built.
    EXPECT_EQ(DirectoryEntries(root_), (std::vector<std::string>{"prefs.json", temporary}));
  }
}

TEST_F(PrefsStoreTest, KeyThatIsNotUtf8StaysInMemoryWithoutBlockingTheRest) {
  sr::PrefsStore prefs(file_, Capture());
  // The bytes 0xFF and 0xFE never occur in UTF-8, so JSON cannot hold this key. The save that
  // follows must still write the other key while this one stays in memory.
  prefs.SetInt("\xff\xfe", 1);
  prefs.SetInt("currentLevel", 2);

  EXPECT_EQ(prefs.GetInt("\xff\xfe"), 1);
  EXPECT_FALSE(warnings_.empty());
  warnings_.clear();
  sr::PrefsStore reloaded(file_, Capture());
  EXPECT_EQ(reloaded.GetInt("currentLevel"), 2);
  EXPECT_FALSE(reloaded.HasKey("\xff\xfe"));
  // No warning on reading back means the bad key was left out of the file, not written in a form
  // that would make the whole file unusable.
  EXPECT_TRUE(warnings_.empty());
}

}  // namespace
