/*
 * Checks which addresses OpenURL passes on and that URLButton sends its address the same way. The
 * fixture swaps the launcher for one that records argument lists, so no outside program starts,
 * and the harness collects the warnings for refused addresses.
 */
#include "platform/os/url_opener.h"

#include <gtest/gtest.h>

#include "game/widgets/url_button.h"
#include "support/scene_harness.h"

using sr::test::SceneHarness;

namespace {

class UrlOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The launcher is shared by the whole process and this one captures the fixture. TearDown puts
    // the previous one back before the fixture is destroyed.
    previous = sr::SetUrlLauncher([this](const std::vector<std::string>& argv) { launches.push_back(argv); });
  }
  void TearDown() override { sr::SetUrlLauncher(previous); }
  std::vector<std::vector<std::string>> launches;
  sr::UrlLauncher previous;
  SceneHarness h;  // for the log
};

TEST_F(UrlOpenerTest, OpensOnlyWebAndMailAddressesAsOneArgument) {
  // The accepted rows show that case does not matter in the scheme; the refused ones cover other
  // schemes, an empty text and a scheme that does not stand at the very start.
  const struct {
    std::string url;
    bool opened;
  } cases[] = {
      {"https://example.com/a?b=c", true}, {"HTTP://example.com", true},   {"mailto:team@example.com", true},
      {"http://x y; rm -rf /", true},  // odd but harmless: it reaches no shell
      {"javascript:alert(1)", false},      {"file:///etc/passwd", false},  {"", false},
      {"ftp://example.com", false},        {"-http://example.com", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Cleared for each row, so the counts below belong to one address.
    launches.clear();
    h.log().Clear();
    EXPECT_EQ(sr::OpenURL(c.url), c.opened);
    if (c.opened) {
      ASSERT_EQ(launches.size(), 1u);
      EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", c.url}));
      EXPECT_TRUE(h.log().records.empty());
    } else {
      EXPECT_TRUE(launches.empty());
      ASSERT_EQ(h.log().records.size(), 1u);
      EXPECT_EQ(h.log().records[0].level, sr::LogLevel::Warning);
    }
  }
}

TEST_F(UrlOpenerTest, ButtonHandsItsAddressToTheOpener) {
  h.LoadScene(
      R"({"entities": [{"name": "Link", "components": [{"type": "URLButton", "url": "https://example.com"}]},
                               {"name": "Empty", "components": [{"type": "URLButton"}]}]})");
  h.Find("Link")->GetComponent<URLButton>()->Click();
  h.Find("Empty")->GetComponent<URLButton>()->Click();
  // Two clicks but one launch: the button without an address starts nothing.
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0][1], "https://example.com");
}

}  // namespace
