#include "platform/os/corrupt_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "support/temp_dir.h"
#include "support/text_file.h"

namespace fs = std::filesystem;

namespace {

// Both renames must move a file to a free name and refuse every name that is taken, a link to nowhere
// included, leaving both files as they were. The check-first one is what the browser's file system gets.
using Rename = bool (*)(const fs::path&, const fs::path&, std::error_code&);

struct RenameCase {
  const char* what;
  void (*prepare)(const fs::path& target);  // what stands at the target's name
  bool renamed;
};

const RenameCase kCases[] = {
    {"a free name", [](const fs::path&) {}, true},
    {"a file", [](const fs::path& t) { sr::test::WriteText(t, "earlier copy"); }, false},
    {"a link to nowhere", [](const fs::path& t) { fs::create_symlink(t.string() + "-nowhere", t); }, false},
    {"a folder", [](const fs::path& t) { fs::create_directory(t); }, false},
};

class RenameTest : public ::testing::TestWithParam<Rename> {
 protected:
  void SetUp() override { root_ = sr::test::MakeTempDir("stickrail-rename-"); }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_P(RenameTest, MovesToAFreeNameAndNeverReplaces) {
  for (const RenameCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const fs::path from = root_ / "analytics.db", to = root_ / "analytics.db.corrupt-1";
    sr::test::WriteText(from, "damaged");
    c.prepare(to);
    const fs::file_type before = fs::symlink_status(to).type();
    std::error_code ec = std::make_error_code(std::errc::io_error);  // a stale error must not survive
    EXPECT_EQ(GetParam()(from, to, ec), c.renamed);
    EXPECT_EQ(ec, c.renamed ? std::error_code() : std::make_error_code(std::errc::file_exists));
    EXPECT_EQ(sr::test::ReadText(from), c.renamed ? "" : "damaged");
    if (c.renamed) {
      EXPECT_EQ(sr::test::ReadText(to), "damaged");
    } else {
      EXPECT_EQ(fs::symlink_status(to).type(), before);
      if (before == fs::file_type::regular) {
        EXPECT_EQ(sr::test::ReadText(to), "earlier copy");
      }
    }
    fs::remove_all(root_);
    fs::create_directory(root_);
  }
}

TEST_P(RenameTest, AMissingFileIsAnError) {
  std::error_code ec;
  EXPECT_FALSE(GetParam()(root_ / "missing", root_ / "missing.corrupt-1", ec));
  EXPECT_EQ(ec, std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_FALSE(fs::exists(root_ / "missing.corrupt-1"));
}

INSTANTIATE_TEST_SUITE_P(Renames, RenameTest,
                         ::testing::Values(&sr::RenameWithoutReplacing, &sr::RenameCheckingFirst),
                         [](const auto& info) { return info.index == 0 ? "NoReplace" : "CheckingFirst"; });

}  // namespace
