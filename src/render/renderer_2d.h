#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/status.h"
#include "render/font.h"
#include "render/shader_program.h"
#include "render/texture.h"

namespace sr {

// A screen rectangle in drawable pixels: bottom-left corner and size, y up (like touches).
struct ScreenRect {
  glm::vec2 position{0.0f};
  glm::vec2 size{0.0f};
};

enum class BarOrigin { Left, Right };

// The UI pass, drawn over the 3D frame. Shapes and text share one batch, so a whole HUD usually takes
// one or two draw calls; only switching images or fonts starts a new one. Draws in call order.
class Renderer2D {
 public:
  static Result<std::unique_ptr<Renderer2D>> Create();
  ~Renderer2D();
  Renderer2D(const Renderer2D&) = delete;
  Renderer2D& operator=(const Renderer2D&) = delete;

  // A pass into `viewport` pixels, laid out in `units` (the game's screen; the viewport's own pixels when
  // none are given): a browser canvas may hold fewer pixels than the screen it is stretched over.
  void Begin(glm::ivec2 viewport, glm::ivec2 units = glm::ivec2(0));
  void DrawRect(const ScreenRect& rect, const glm::vec4& colour, float cornerRadius = 0.0f);
  // A shadow under `rect`: its shape, faded out over `blur` pixels either side of the edge.
  void DrawSoftShadow(const ScreenRect& rect, const glm::vec4& colour, float cornerRadius, float blur);
  void DrawGradientRect(const ScreenRect& rect, const glm::vec4& top, const glm::vec4& bottom,
                        float cornerRadius = 0.0f);
  // Fills `fraction` (clamped to 0..1) of the rect from one side; the rounded corners stay those of the whole
  // rect.
  void DrawFilledRect(const ScreenRect& rect, float fraction, BarOrigin origin, const glm::vec4& colour,
                      float cornerRadius = 0.0f);
  // `uv` is (left, top, right, bottom) in the texture, v = 0 at the top.
  void DrawImage(const Texture& texture, const ScreenRect& rect, const glm::vec4& tint = glm::vec4(1.0f),
                 const glm::vec4& uv = {0.0f, 0.0f, 1.0f, 1.0f});
  void DrawText(const Font& font, std::string_view text, glm::vec2 position, const TextStyle& style);
  void End();

  int DrawCalls() const { return drawCalls_; }

 private:
  struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
    glm::vec4 outline;
    glm::vec2 local;     // from the shape's centre, pixels
    glm::vec2 halfSize;  // of the whole shape, pixels
    glm::vec4 params;    // unused, corner radius, outline threshold, blur
  };
  // Each kind of quad has its own fragment shader.
  enum class Kind { Shape, Image, Glyph };
  static constexpr int kKinds = 3;
  struct Run {
    Kind kind;
    std::size_t first, count;  // in indices_
  };

  Renderer2D() = default;
  Status Init();
  void Flush();
  void AddQuad(Kind kind, std::uint32_t base);  // the four vertices from `base`
  const ShaderProgram& Program(Kind kind) const { return programs_[static_cast<int>(kind)]; }
  void UseImage(unsigned texture);
  void UseGlyphs(const Font& font);
  // The quad from `min` to `max`; `shape` is the rect whose rounded outline clips it.
  void PushQuad(glm::vec2 min, glm::vec2 max, const ScreenRect& shape, const glm::vec4& top,
                const glm::vec4& bottom, float cornerRadius, float blur = 0.0f);
  void PushGlyphs(const Font& font, const TextStyle& style, glm::vec2 offset, bool shadow);

  std::array<ShaderProgram, kKinds> programs_;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  glm::ivec2 viewport_{0};
  glm::ivec2 units_{0};
  int drawCalls_ = 0;
  unsigned boundImage_ = 0;
  unsigned boundGlyphs_ = 0;

  std::vector<UiVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Run> runs_;
  std::vector<GlyphQuad> glyphs_;
  std::unordered_map<std::uint64_t, Texture> atlases_;  // by Font::Id
};

}  // namespace sr
