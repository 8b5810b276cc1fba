#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/status.h"

#ifndef STICKRAIL_FONT_ATLAS
#define STICKRAIL_FONT_ATLAS ""
#endif

namespace sr {

enum class FontFace { Regular, Bold };
enum class TextAlign { Left, Centre, Right };
// Which part of the text block sits on the given position's y.
enum class TextBaseline { Top, Middle, Baseline, Bottom };

struct TextStyle {
  float size = 32.0f;  // em size in pixels
  FontFace face = FontFace::Regular;
  glm::vec4 colour{1.0f};
  TextAlign align = TextAlign::Left;
  TextBaseline baseline = TextBaseline::Baseline;
  float lineSpacing = 1.0f;
  float outlineWidth = 0.0f;  // pixels; HUD text on a busy 3D scene wants 2 to 4
  glm::vec4 outlineColour{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec2 shadowOffset{0.0f};  // pixels, y up; zero means no drop shadow
  glm::vec4 shadowColour{0.0f, 0.0f, 0.0f, 0.45f};
};

// One glyph, ready to draw: pixel rectangle (y up) and atlas coordinates (v = 0 at the glyph's top).
struct GlyphQuad {
  glm::vec2 min;
  glm::vec2 max;
  glm::vec2 uvTopLeft;
  glm::vec2 uvBottomRight;
  glm::vec4 colour;
};

// DejaVu-style regular + bold family baked once into one signed-distance atlas, so any size stays crisp,
// outlines come free, and both faces draw from one texture. CPU only: the 2D renderer uploads the atlas.
// Baking takes a quarter of a second in a phone's browser, so the build bakes the default family ahead
// (tools/bake_font_atlas.cpp writes it with SaveBaked) and the game only reads the result.
class Font {
 public:
  static constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  // Where the build leaves the default family's baked atlas; empty for a build that bakes none.
  static constexpr const char* kDefaultAtlas = STICKRAIL_FONT_ATLAS;

  // Bakes the atlas from the two font files now.
  static Result<std::unique_ptr<Font>> Load(const std::string& regularPath, const std::string& boldPath);
  // The default family: its baked atlas when that is there and current, otherwise baked now.
  static Result<std::unique_ptr<Font>> LoadDefault();
  // An atlas written by SaveBaked. Refused when it is missing or damaged, was baked with other settings than
  // this code's, or from other files than the fonts at the two paths; a path with no file there is not
  // compared (the web build ships only the atlas).
  static Result<std::unique_ptr<Font>> LoadBaked(const std::string& atlasPath, const std::string& regularPath,
                                                 const std::string& boldPath);
  // Writes the atlas with every metric and kerning pair Layout needs; the file is replaced only when whole.
  Status SaveBaked(const std::string& atlasPath) const;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Width of the widest line and height of all lines, colour tags left out.
  glm::vec2 Measure(std::string_view text, const TextStyle& style) const;
  float LineHeight(const TextStyle& style) const;
  // Appends one quad per visible glyph, placed at `position` (pixels, y up) as the style aligns it.
  void Layout(std::string_view text, glm::vec2 position, const TextStyle& style,
              std::vector<GlyphQuad>& out) const;

  glm::ivec2 AtlasSize() const { return atlasSize_; }
  const std::vector<std::uint8_t>& AtlasPixels() const { return atlas_; }
  // How much the stored distance changes per pixel at `emSize`, so the shader can size outlines.
  float DistancePerPixel(float emSize) const;
  // Distinguishes fonts for texture caches, even when one is freed and another takes its address.
  std::uint64_t Id() const { return id_; }

 private:
  struct Face;
  struct Line;
  Font();
  Status AddFace(const std::string& path);
  void Shape(std::string_view text, const TextStyle& style, std::vector<Line>& lines) const;

  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::uint8_t> atlas_;
  glm::ivec2 atlasSize_{0};
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::uint64_t id_;
};

}  // namespace sr
