/*
 * Feeds tagged strings to the colour markup functions and lays out text with the default font,
 * then compares runs, sizes and glyph quads with expected values. The markup tests need no font.
 * The font tests share a single Font, loaded before the first of them and deleted after the last,
 * and reach it through small helpers that build a style and collect quads. The last test loads
 * fonts on its own, to see how bad paths and broken data are reported.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "render/font.h"
#include "render/text_markup.h"
#include "support/temp_dir.h"

namespace sr {
namespace {

// An input, the text left once its tags are hidden, and the colour of the first run alone; colours
// of later runs are not checked through this table.
struct MarkupCase {
  const char* text;
  const char* visible;
  glm::vec4 firstColour;
};

TEST(RenderTextMarkup, HidesColourTagsAndColoursTheirRuns) {
  const glm::vec4 white(1.0f), red(1, 0, 0, 1), yellow(1.0f, 0.92f, 0.016f, 1.0f);
  // A known tag vanishes and colours its run. An unknown colour name also vanishes but leaves the
  // base colour, while text that never forms a complete colour tag stays visible as typed. In the
  // eight-digit form the last pair is alpha: 80 in hex is 128, hence 128/255.
  const MarkupCase cases[] = {
      {"plain", "plain", white},
      {"<color=#FF0000>red</color> rest", "red rest", red},
      {"<COLOR=Red>shout</COLOR>", "shout", red},
      {"<color=\"#ff000080\">half</color>", "half", {1, 0, 0, 128.0f / 255.0f}},
      {"<color=yellow>a<color=#FF0000>b</color>c</color>", "abc", yellow},
      {"<color=nosuchcolour>hidden tag</color>", "hidden tag", white},
      {"stray </color>close", "stray close", white},
      {"<color=red no end", "<color=red no end", white},
      {"<color=<b>>x", "<color=<b>>x", white},
      {"a < b > c", "a < b > c", white},
      {"<b>bold</b>", "<b>bold</b>", white},
  };
  for (const MarkupCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StripColourTags(c.text), c.visible);
    const std::vector<TextRun> runs = ParseColourTags(c.text, white);
    // Must stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().colour, c.firstColour);
  }
}

TEST(RenderTextMarkup, NestedTagsRestoreTheOuterColour) {
  const std::string text = "<color=yellow>a<color=red>b</color>c</color>d";
  const std::vector<TextRun> runs = ParseColourTags(text, {1, 1, 1, 0.5f});
  ASSERT_EQ(runs.size(), 4u);
  // Run bounds are offsets into the tagged source, not into the stripped text. Here "c" is at
  // offset 35, after 14 characters of the yellow tag, "a", 11 of the red tag, "b" and 8 of the
  // closing tag, so the run is 35 to 36.
  EXPECT_EQ(text.substr(runs[2].begin, runs[2].end - runs[2].begin), "c");
  EXPECT_EQ(runs[2].colour, runs[0].colour);
  EXPECT_EQ(runs[1].colour, glm::vec4(1, 0, 0, 0.5f));  // the base alpha carries into tags
  EXPECT_EQ(runs[3].colour, glm::vec4(1, 1, 1, 0.5f));
}

class RenderFont : public ::testing::Test {
 protected:
  // A failed assertion in SetUpTestSuite would only skip the tests, which ctest counts as passed: each test
  // fails with the load's error instead.
  static void SetUpTestSuite() {
    auto made = Font::LoadDefault();
    if (made)
      font_ = made.Value().release();
    else
      loadError_ = made.Message();
  }
  void SetUp() override { ASSERT_EQ(loadError_, ""); }
  static void TearDownTestSuite() {
    // The load gave up ownership with release(), so the suite must delete the font itself. After a
    // failed load the pointer is still null and delete does nothing.
    delete font_;
    font_ = nullptr;
  }
  static TextStyle Style(float size, TextAlign align = TextAlign::Left,
                         TextBaseline baseline = TextBaseline::Baseline) {
    TextStyle style;
    style.size = size;
    style.align = align;
    style.baseline = baseline;
    return style;
  }
  // Starts from an empty vector on every call, so the number of quads returned is that of this
  // text alone.
  static std::vector<GlyphQuad> Lay(std::string_view text, glm::vec2 at, const TextStyle& style) {
    std::vector<GlyphQuad> quads;
    font_->Layout(text, at, style, quads);
    return quads;
  }
  static Font* font_;
  static std::string loadError_;
};
Font* RenderFont::font_ = nullptr;
std::string RenderFont::loadError_;

TEST_F(RenderFont, MeasuresTextWithoutItsTagsAndScalesWithSize) {
  const glm::vec2 plain = font_->Measure("Nitro x2", Style(32));
  EXPECT_GT(plain.x, 80.0f);
  // Exact equality holds only if tags add no width at all, not even a rounding difference.
  EXPECT_EQ(font_->Measure("<color=#37E0FF>Nitro</color> x2", Style(32)), plain);
  EXPECT_NEAR(font_->Measure("Nitro x2", Style(64)).x, plain.x * 2.0f, 1.0f);
  EXPECT_NEAR(font_->Measure("Nitro\nx2", Style(32)).y, 2.0f * font_->LineHeight(Style(32)), 1e-3f);
  TextStyle bold = Style(32);
  bold.face = FontFace::Bold;
  EXPECT_GT(font_->Measure("Nitro x2", bold).x, plain.x);
  EXPECT_EQ(font_->Measure("", Style(32)).x, 0.0f);
}

TEST_F(RenderFont, AlignsLinesOnTheAnchor) {
  const glm::vec2 at(300.0f, 500.0f);
  const float width = font_->Measure("WALL", Style(40)).x;
  // At size 40 this is 8 * 40 / 48 + 1, about 7.67 pixels: a margin of 6.67 plus one pixel of
  // slack. The checks below take the 6.67 off the outer quad edges to reach the letters, and use
  // the full pad as tolerance.
  const float pad = 8.0f * 40.0f / 48.0f + 1.0f;  // glyph quads carry the distance field's margin
  struct Case {
    TextAlign align;
    float expectedLeft;
  };
  for (const Case c : {Case{TextAlign::Left, at.x}, Case{TextAlign::Centre, at.x - width / 2},
                       Case{TextAlign::Right, at.x - width}}) {
    const std::vector<GlyphQuad> quads = Lay("WALL", at, Style(40, c.align));
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_NEAR(quads.front().min.x + pad - 1.0f, c.expectedLeft, pad);
    EXPECT_NEAR(quads.back().max.x - pad + 1.0f, c.expectedLeft + width, pad);
  }

  // Y grows upwards, so the highest edge is a maximum and the lowest a minimum; both start far
  // outside the possible range. With the anchor at 500, top-aligned text must peak between 460 and
  // about 507.67, and bottom-aligned text must reach down to between about 492.33 and 540.
  float top = -1e9f, bottom = 1e9f;
  for (const GlyphQuad& q : Lay("Hg\nHg", at, Style(40, TextAlign::Left, TextBaseline::Top)))
    top = std::max(top, q.max.y);
  for (const GlyphQuad& q : Lay("Hg\nHg", at, Style(40, TextAlign::Left, TextBaseline::Bottom)))
    bottom = std::min(bottom, q.min.y);
  EXPECT_LE(top, at.y + pad);
  EXPECT_GT(top, at.y - 40.0f);
  EXPECT_GE(bottom, at.y - pad);
  EXPECT_LT(bottom, at.y + 40.0f);
}

TEST_F(RenderFont, DrawsUnknownAndBrokenCharactersAsPlaceholders) {
  // The question mark's place in the atlas identifies the placeholder, so the strings below are
  // compared by texture coordinates.
  const std::vector<GlyphQuad> expected = Lay("?", {0, 0}, Style(32));
  ASSERT_EQ(expected.size(), 1u);
  // A whole four-byte character, a lead byte with nothing after it, and a three-byte character cut
  // short after two. Each must give one placeholder, not one per byte.
  for (const char* text : {"\xF0\x9F\x98\x80", "\xC3", "\xE2\x82"}) {
    const std::vector<GlyphQuad> quads = Lay(text, {0, 0}, Style(32));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].uvTopLeft, expected[0].uvTopLeft);
  }
  EXPECT_NE(Lay("\xC3\xA9", {0, 0}, Style(32))[0].uvTopLeft, expected[0].uvTopLeft);  // é is in the atlas
}

TEST(RenderFontLoading, RefusesMissingAndBrokenFiles) {
  const auto missing = Font::Load("/nonexistent/font.ttf", Font::kDefaultBold);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Message().find("/nonexistent/font.ttf"), std::string::npos);

  // A table directory that claims far more than the file holds.
  const auto dir = test::MakeTempDir("stickrail-broken-font-");
  const std::string path = (dir / "broken_font.ttf").string();
  {
    // The inner scope closes the stream, so the bytes are in the file before Load opens it.
    std::ofstream out(path, std::ios::binary);
    const unsigned char header[] = {0, 1, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 'c', 'm', 'a', 'p', 0, 0, 0, 0};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  // The good regular face comes first and the broken file second, the reverse of the call above,
  // so a failure in either position is covered.
  const auto broken = Font::Load(Font::kDefaultRegular, path);
  EXPECT_FALSE(broken);
  EXPECT_NE(broken.Message().find("not a TrueType font"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sr
