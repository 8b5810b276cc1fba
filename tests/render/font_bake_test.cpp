#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "render/font.h"
#include "support/temp_dir.h"
#include "support/text_file.h"

namespace sr {
namespace {

using test::ReadText;
using test::WriteText;

// The file ends with a checksum of the rest (FNV-1a over 64-bit words); a deliberate edit writes a fresh
// one, so that only the check under test sees it.
void Rechecksum(std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  const std::size_t size = bytes.size() - 8;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + i, 8);
    hash = (hash ^ word) * 1099511628211ull;
  }
  for (; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  std::memcpy(bytes.data() + size, &hash, 8);
}

// Everything a font hands the renderer, for one text in one style.
std::vector<float> Drawn(const Font& font, const std::string& text, const TextStyle& style) {
  std::vector<GlyphQuad> quads;
  font.Layout(text, {101.5f, 733.25f}, style, quads);
  std::vector<float> numbers;
  for (const GlyphQuad& q : quads)
    for (const float n : {q.min.x, q.min.y, q.max.x, q.max.y, q.uvTopLeft.x, q.uvTopLeft.y, q.uvBottomRight.x,
                          q.uvBottomRight.y, q.colour.r})
      numbers.push_back(n);
  const glm::vec2 size = font.Measure(text, style);
  numbers.insert(numbers.end(), {size.x, size.y, font.LineHeight(style), font.DistancePerPixel(style.size)});
  return numbers;
}

class RenderFontBaking : public ::testing::Test {
 protected:
  // A failed assertion in SetUpTestSuite would only skip the tests, which ctest counts as passed: each test
  // fails with the load's error instead.
  static void SetUpTestSuite() {
    dir_ = test::MakeTempDir("stickrail-font-bake-");
    auto made = Font::Load(Font::kDefaultRegular, Font::kDefaultBold);
    if (made)
      fresh_ = made.Value().release();
    else
      loadError_ = made.Message();
  }
  void SetUp() override { ASSERT_EQ(loadError_, ""); }
  static void TearDownTestSuite() {
    delete fresh_;
    fresh_ = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The same text in every way a baked copy could get wrong: kerning, both faces, other lines, tags, tabs and
  // characters the atlas lacks.
  static void ExpectSameText(const Font& baked) {
    EXPECT_EQ(baked.AtlasSize(), fresh_->AtlasSize());
    EXPECT_TRUE(baked.AtlasPixels() == fresh_->AtlasPixels());
    const std::string text =
        "AVATAR To WAVE, Ty.\n<color=red>1st</color>\t\xE2\x98\x85 \xF0\x9F\x98\x80 \xC3\xA9";
    for (const FontFace face : {FontFace::Regular, FontFace::Bold}) {
      TextStyle style;
      style.size = 57.0f;
      style.face = face;
      style.align = TextAlign::Centre;
      style.baseline = TextBaseline::Middle;
      EXPECT_EQ(Drawn(baked, text, style), Drawn(*fresh_, text, style));
    }
  }
  static std::string Saved(const std::string& name) {
    const std::string path = (dir_ / ("font_bake_" + name + ".atlas")).string();
    const Status saved = fresh_->SaveBaked(path);
    EXPECT_TRUE(saved) << saved.Message();
    return path;
  }
  static Font* fresh_;
  static std::string loadError_;
  static std::filesystem::path dir_;  // this process's own: the saved atlases are damaged on purpose
};
Font* RenderFontBaking::fresh_ = nullptr;
std::string RenderFontBaking::loadError_;
std::filesystem::path RenderFontBaking::dir_;

TEST_F(RenderFontBaking, KernsAsTheFontSays) {
  TextStyle style;
  EXPECT_LT(fresh_->Measure("AV", style).x, fresh_->Measure("A", style).x + fresh_->Measure("V", style).x);
}

TEST_F(RenderFontBaking, TheBuildsBakedAtlasIsTheFontBakedNow) {
  ASSERT_STRNE(Font::kDefaultAtlas, "");
  auto baked = Font::LoadBaked(Font::kDefaultAtlas, Font::kDefaultRegular, Font::kDefaultBold);
  ASSERT_TRUE(baked) << baked.Message();
  ExpectSameText(*baked.Value());
  auto fallback = Font::LoadDefault();
  ASSERT_TRUE(fallback) << fallback.Message();
  ExpectSameText(*fallback.Value());
}

TEST_F(RenderFontBaking, ReadsBackWithoutTheFontFiles) {
  // The web build ships the atlas alone: fonts that are not there are not compared.
  const std::string path = Saved("without_fonts");
  auto baked = Font::LoadBaked(path, "/nonexistent/regular.ttf", "/nonexistent/bold.ttf");
  ASSERT_TRUE(baked) << baked.Message();
  ExpectSameText(*baked.Value());
  std::remove(path.c_str());
}

TEST_F(RenderFontBaking, RefusesStaleAndDamagedFiles) {
  const std::string path = Saved("refused");
  const std::string good = ReadText(path);
  ASSERT_GT(good.size(), 1000u);
  // After "SRFA" and the bake's fingerprint, the regular face's file size, hash and four metrics, the
  // glyph count, then the first glyph: its code, its index, and its place in the atlas.
  constexpr std::size_t kFirstGlyphX = 4 + 8 + 8 + 8 + 16 + 4 + 4 + 4;
  struct Case {
    const char* what;
    std::function<void(std::string&)> edit;
    const char* message;
  };
  const Case cases[] = {
      {"cut short", [](std::string& b) { b.resize(b.size() / 2); }, "bad checksum"},
      {"only the magic", [](std::string& b) { b.resize(4); }, "not a baked font"},
      {"empty", [](std::string& b) { b.clear(); }, "not a baked font"},
      {"a byte damaged", [](std::string& b) { b[b.size() / 3] ^= 0x10; }, "bad checksum"},
      {"another format", [](std::string& b) { b[0] = 'X'; }, "not a baked font"},
      {"other settings",
       [](std::string& b) {
         b[5] ^= 1;
         Rechecksum(b);
       },
       "baked with other settings"},
      {"a glyph outside the atlas",
       [](std::string& b) {
         const std::int32_t x = 5000;
         std::memcpy(b.data() + kFirstGlyphX, &x, sizeof x);
         Rechecksum(b);
       },
       "a glyph lies outside the atlas"},
      {"a glyph so far out that its end overflows",
       [](std::string& b) {
         const std::int32_t x = 0x7FFFFFF0, width = 100;
         std::memcpy(b.data() + kFirstGlyphX, &x, sizeof x);
         std::memcpy(b.data() + kFirstGlyphX + 8, &width, sizeof width);
         Rechecksum(b);
       },
       "a glyph lies outside the atlas"},
      {"counts beyond the file",
       [](std::string& b) {
         const std::uint32_t glyphs = 0xFFFFFFFF;
         std::memcpy(b.data() + kFirstGlyphX - 12, &glyphs, sizeof glyphs);
         Rechecksum(b);
       },
       "cut short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    c.edit(bytes);
    WriteText(path, bytes);
    const auto refused = Font::LoadBaked(path, Font::kDefaultRegular, Font::kDefaultBold);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Message().find(path), std::string::npos) << refused.Message();
    EXPECT_NE(refused.Message().find(c.message), std::string::npos) << refused.Message();
  }

  // Fonts other than the ones it was baked from make it stale, as after an update of the font package.
  WriteText(path, good);
  const auto stale = Font::LoadBaked(path, Font::kDefaultBold, Font::kDefaultRegular);
  ASSERT_FALSE(stale);
  EXPECT_NE(stale.Message().find("baked from another " + std::string(Font::kDefaultBold)), std::string::npos)
      << stale.Message();

  std::remove(path.c_str());
  const auto missing = Font::LoadBaked(path, Font::kDefaultRegular, Font::kDefaultBold);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.GetStatus().IsNotFound());
}

}  // namespace
}  // namespace sr
