/*
 * Collects rectangles, images and glyphs as quads in one CPU-side vertex and index list and draws
 * them with blending over what is already in the target. Begin sets the pass's size and empties
 * the batch, the draw calls append to it, and End flushes what is left. Neighbouring quads of one
 * kind form a run, and a flush issues one draw a run. A batch can hold only one image and one
 * glyph atlas, so changing either flushes first. The draw calls belong between Begin and End.
 */
#include "render/renderer_2d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/ext/matrix_clip_space.hpp>

namespace sr {

namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_outline;
layout(location = 4) in vec2 a_local;
layout(location = 5) in vec2 a_halfSize;
layout(location = 6) in vec4 a_params;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_outline;
out vec2 v_local;
out vec2 v_halfSize;
out vec4 v_params;
void main() {
  v_uv = a_uv;
  v_colour = a_colour;
  v_outline = a_outline;
  v_local = a_local;
  v_halfSize = a_halfSize;
  v_params = a_params;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// One fragment shader a kind of quad: a software rasteriser runs every branch of a shared one for every
// pixel, so text would pay for the rounded rectangles' distances and the other way round.
constexpr const char* kFragmentInputs = R"(
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_outline;
in vec2 v_local;
in vec2 v_halfSize;
in vec4 v_params;
layout(location = 0) out vec4 o_colour;
)";

// The distance d is negative inside the shape, zero on its edge and positive outside. At a density
// of 2 a point 0.25 units outside gets 0.5 - 0.25 * 2 = 0 and one on the edge gets 0.5. The radius
// is capped at half the shorter side, so an oversized one gives a pill. With neither radius nor
// blur the quad's own edges are the shape and the distance is skipped.
constexpr const char* kShapeFragment = R"(
uniform float u_density;  // drawn pixels per unit of the layout
void main() {
  vec4 colour = v_colour;
  float radius = min(v_params.y, min(v_halfSize.x, v_halfSize.y));
  float blur = v_params.w;
  if (radius > 0.0 || blur > 0.0) {
    // Distance to the rounded rectangle's edge in units, antialiased over one drawn pixel, or faded over
    // `blur` units either side of it for soft shadows.
    vec2 q = abs(v_local) - v_halfSize + radius;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    colour.a *= blur > 0.0 ? 1.0 - smoothstep(-blur, blur, d) : clamp(0.5 - d * u_density, 0.0, 1.0);
  }
  o_colour = colour;
}
)";

constexpr const char* kImageFragment = R"(
uniform sampler2D u_image;
void main() { o_colour = v_colour * texture(u_image, v_uv); }
)";

// The field is cut twice: at 0.5 for the glyph's body and at the lower `edge` for the outline
// around it. Taking the softness from fwidth keeps both cuts about equally sharp on screen at
// different text sizes.
constexpr const char* kGlyphFragment = R"(
uniform sampler2D u_glyphs;
void main() {
  float d = texture(u_glyphs, v_uv).r;
  float soft = max(fwidth(d) * 0.75, 0.001);
  float fill = smoothstep(0.5 - soft, 0.5 + soft, d);
  float edge = v_params.z;
  float cover = smoothstep(edge - soft, edge + soft, d);
  vec4 colour = mix(v_outline, v_colour, fill);
  colour.a *= max(cover, fill);
  o_colour = colour;
}
)";

}  // namespace

Result<std::unique_ptr<Renderer2D>> Renderer2D::Create() {
  std::unique_ptr<Renderer2D> renderer(new Renderer2D());
  if (Status ready = renderer->Init(); !ready) return ready;
  return renderer;
}

Status Renderer2D::Init() {
  const std::string inputs = kFragmentInputs;
  // The order must follow Kind, whose value Program() uses as the index into programs_.
  const std::pair<const char*, const char*> kinds[kKinds] = {
      {"ui shapes", kShapeFragment}, {"ui images", kImageFragment}, {"ui text", kGlyphFragment}};
  // All are started before any is finished, so the driver may compile them side by side.
  for (int kind = 0; kind < kKinds; ++kind)
    programs_[kind].Start(kinds[kind].first, kVertex, inputs + kinds[kind].second);
  for (ShaderProgram& program : programs_)
    if (Status built = program.Finish(); !built) return built;
  // A program keeps its uniforms, so the sampler units are set just once. They must match Flush,
  // which binds the glyph atlas to unit 0 and the image to unit 1.
  Program(Kind::Glyph).Use();
  Program(Kind::Glyph).Set("u_glyphs", 0);
  Program(Kind::Image).Use();
  Program(Kind::Image).Set("u_image", 1);

  glGenVertexArrays(1, &vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The vertex array records this binding, so Flush can fill the index buffer after binding the
  // vertex array alone. GL_ARRAY_BUFFER is not recorded that way and is bound again there.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  constexpr GLsizei stride = sizeof(UiVertex);
  const auto attribute = [&](GLuint location, GLint components, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
  };
  // Locations and component counts must agree with the layout declarations in kVertex; a change to
  // UiVertex has to be made in both places.
  attribute(0, 2, offsetof(UiVertex, position));
  attribute(1, 2, offsetof(UiVertex, uv));
  attribute(2, 4, offsetof(UiVertex, colour));
  attribute(3, 4, offsetof(UiVertex, outline));
  attribute(4, 2, offsetof(UiVertex, local));
  attribute(5, 2, offsetof(UiVertex, halfSize));
  attribute(6, 4, offsetof(UiVertex, params));
  glBindVertexArray(0);
  return Status::Ok();
}

Renderer2D::~Renderer2D() {
  // A handle is still zero when Init failed before creating it. Deleting the rest needs the GL
  // context to be current.
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

void Renderer2D::Begin(glm::ivec2 viewport, glm::ivec2 units) {
  viewport_ = viewport;
  units_ = units.x > 0 && units.y > 0 ? units : viewport;
  drawCalls_ = 0;
  vertices_.clear();
  indices_.clear();
  runs_.clear();
  // Zero means no texture chosen yet, which lets the first image and the first font of a pass join
  // the batch without a flush.
  boundImage_ = boundGlyphs_ = 0;
}

void Renderer2D::PushQuad(glm::vec2 min, glm::vec2 max, const ScreenRect& shape, const glm::vec4& top,
                          const glm::vec4& bottom, float cornerRadius, float blur) {
  // Local positions are measured from the centre of the whole shape, not of the quad. A partial
  // bar therefore keeps the full bar's corners, and a grown shadow quad still fades around the
  // original edge.
  const glm::vec2 halfSize = shape.size * 0.5f;
  const glm::vec2 centre = shape.position + halfSize;
  const glm::vec4 params(0.0f, std::max(cornerRadius, 0.0f), 0.0f, std::max(blur, 0.0f));
  // The gradient runs over the whole shape, so a partial fill shows the part of it that it covers.
  const auto colourAt = [&](float y) {
    // With y up, t is 0 at the bottom and 1 at the top: for a shape at y 100 and 40 high, y 110
    // gives 0.25, a quarter of the way from bottom to top. Zero height would divide by zero, so it
    // takes the bottom colour.
    const float t = shape.size.y > 0.0f ? (y - shape.position.y) / shape.size.y : 0.0f;
    return bottom + (top - bottom) * t;
  };
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  for (const glm::vec2 corner :
       {glm::vec2(min.x, min.y), glm::vec2(max.x, min.y), glm::vec2(max.x, max.y), glm::vec2(min.x, max.y)})
    vertices_.push_back(
        {corner, glm::vec2(0.0f), colourAt(corner.y), glm::vec4(0.0f), corner - centre, halfSize, params});
  AddQuad(Kind::Shape, base);
}

void Renderer2D::AddQuad(Kind kind, std::uint32_t base) {
  // Quads of a kind in a row share a draw; the order of the runs keeps what is drawn over what.
  if (runs_.empty() || runs_.back().kind != kind) runs_.push_back({kind, indices_.size(), 0});
  // Two triangles share the diagonal from the first corner to the third: base 8 gives 8 9 10 and 8
  // 10 11. Callers must have pushed their four vertices in order around the quad.
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  runs_.back().count += 6;
}

void Renderer2D::DrawRect(const ScreenRect& rect, const glm::vec4& colour, float cornerRadius) {
  DrawGradientRect(rect, colour, colour, cornerRadius);
}

void Renderer2D::DrawSoftShadow(const ScreenRect& rect, const glm::vec4& colour, float cornerRadius,
                                float blur) {
  if (rect.size.x <= 0.0f || rect.size.y <= 0.0f || colour.a <= 0.0f) return;
  // The quad reaches out by the blur so the fade has room outside the shape.
  const glm::vec2 grow(std::max(blur, 0.0f));
  // The original rect is passed as the shape: one from x 100 to 150 with a blur of 8 is drawn on a
  // quad from 92 to 158.
  PushQuad(rect.position - grow, rect.position + rect.size + grow, rect, colour, colour, cornerRadius, blur);
}

void Renderer2D::DrawGradientRect(const ScreenRect& rect, const glm::vec4& top, const glm::vec4& bottom,
                                  float cornerRadius) {
  if (rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  PushQuad(rect.position, rect.position + rect.size, rect, top, bottom, cornerRadius);
}

void Renderer2D::DrawFilledRect(const ScreenRect& rect, float fraction, BarOrigin origin,
                                const glm::vec4& colour, float cornerRadius) {
  // NaN is caught first because clamp would return it unchanged, and it would also pass the test
  // below and reach the vertices.
  fraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  if (fraction <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  const float width = rect.size.x * fraction;
  glm::vec2 min = rect.position, max = rect.position + rect.size;
  // A quarter of a bar from x 100 to 300 covers 100 to 150 from the left, or 250 to 300 from the
  // right.
  if (origin == BarOrigin::Left)
    max.x = min.x + width;
  else
    min.x = max.x - width;
  PushQuad(min, max, rect, colour, colour, cornerRadius);
}

void Renderer2D::UseImage(unsigned texture) {
  if (boundImage_ == texture) return;
  if (boundImage_ != 0) Flush();  // only the first image joins the batch for free
  boundImage_ = texture;
}

void Renderer2D::UseGlyphs(const Font& font) {
  auto found = atlases_.find(font.Id());
  if (found == atlases_.end()) {
    // The atlas is uploaded on a font's first use and kept for the renderer's lifetime. The key is
    // the Id alone, so later changes to that font's pixels are not picked up.
    const glm::ivec2 size = font.AtlasSize();
    found = atlases_.emplace(font.Id(), Texture(size.x, size.y, TextureFormat::R8, font.AtlasPixels().data()))
                .first;
  }
  const unsigned texture = found->second.Id();
  if (boundGlyphs_ == texture) return;
  // Queued glyphs sample the old atlas, so they must be drawn before it is replaced.
  if (boundGlyphs_ != 0) Flush();
  boundGlyphs_ = texture;
}

void Renderer2D::DrawImage(const Texture& texture, const ScreenRect& rect, const glm::vec4& tint,
                           const glm::vec4& uv) {
  if (!texture.Valid() || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
  // This must come before `base` is taken: a flush empties vertices_, and an older base would
  // index past the new batch.
  UseImage(texture.Id());
  const glm::vec2 min = rect.position, max = rect.position + rect.size;
  const glm::vec4 params(0.0f);
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  const glm::vec2 zero(0.0f);
  // Positions run upwards but v runs downwards, so the lower corners take uv.w, the bottom of the
  // image. With the default uv the bottom-left corner gets (0, 1).
  vertices_.push_back({{min.x, min.y}, {uv.x, uv.w}, tint, glm::vec4(0.0f), zero, zero, params});
  vertices_.push_back({{max.x, min.y}, {uv.z, uv.w}, tint, glm::vec4(0.0f), zero, zero, params});
  vertices_.push_back({{max.x, max.y}, {uv.z, uv.y}, tint, glm::vec4(0.0f), zero, zero, params});
  vertices_.push_back({{min.x, max.y}, {uv.x, uv.y}, tint, glm::vec4(0.0f), zero, zero, params});
  AddQuad(Kind::Image, base);
}

void Renderer2D::PushGlyphs(const Font& font, const TextStyle& style, glm::vec2 offset, bool shadow) {
  // The outline is the distance field cut further out than the glyph's edge. A shadow keeps the outline's
  // width so it sits under the whole outlined shape.
  const float outline = std::max(style.outlineWidth, 0.0f);
  // An outline of 2 pixels at 0.1 of distance a pixel cuts at 0.5 - 0.2 = 0.3. The floor of 0.02
  // keeps a very wide outline from lowering the cut to zero, where the quad's empty surroundings
  // would count as covered.
  const float edge = std::max(0.5f - outline * font.DistancePerPixel(style.size), 0.02f);
  const glm::vec4 params(0.0f, 0.0f, outline > 0.0f ? edge : 0.5f, 0.0f);
  const glm::vec2 zero(0.0f);
  for (const GlyphQuad& g : glyphs_) {
    glm::vec4 colour = g.colour, outlineColour = style.outlineColour;
    if (shadow)
      colour = outlineColour = glm::vec4(glm::vec3(style.shadowColour), style.shadowColour.a * g.colour.a);
    outlineColour.a *= g.colour.a;
    const glm::vec2 min = g.min + offset, max = g.max + offset;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back(
        {{min.x, min.y}, {g.uvTopLeft.x, g.uvBottomRight.y}, colour, outlineColour, zero, zero, params});
    vertices_.push_back(
        {{max.x, min.y}, {g.uvBottomRight.x, g.uvBottomRight.y}, colour, outlineColour, zero, zero, params});
    vertices_.push_back(
        {{max.x, max.y}, {g.uvBottomRight.x, g.uvTopLeft.y}, colour, outlineColour, zero, zero, params});
    vertices_.push_back(
        {{min.x, max.y}, {g.uvTopLeft.x, g.uvTopLeft.y}, colour, outlineColour, zero, zero, params});
    AddQuad(Kind::Glyph, base);
  }
}

void Renderer2D::DrawText(const Font& font, std::string_view text, glm::vec2 position,
                          const TextStyle& style) {
  if (text.empty() || style.size <= 0.0f) return;
  UseGlyphs(font);
  glyphs_.clear();
  font.Layout(text, position, style, glyphs_);
  // The shadows of the whole string are queued before its glyphs, so no letter's shadow falls over
  // its neighbour. Both passes reuse the one layout in glyphs_.
  if (style.shadowOffset != glm::vec2(0.0f) && style.shadowColour.a > 0.0f) {
    PushGlyphs(font, style, style.shadowOffset, true);
  }
  PushGlyphs(font, style, glm::vec2(0.0f), false);
}

// Also runs in the middle of a pass, so it sets all the state it relies on and leaves the batch
// empty for more quads. With nothing queued it touches no GL state.
void Renderer2D::Flush() {
  if (indices_.empty()) return;
  glViewport(0, 0, viewport_.x, viewport_.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that drawing over an opaque target keeps it opaque: 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, boundGlyphs_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, boundImage_);
  glActiveTexture(GL_TEXTURE0);

  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
               indices_.data(), GL_STREAM_DRAW);
  const glm::mat4 projection =
      glm::ortho(0.0f, static_cast<float>(units_.x), 0.0f, static_cast<float>(units_.y));
  // A viewport 1080 pixels high laid out in 540 units gives 2. Only the heights count, so edge
  // smoothing assumes the same scale across.
  const float density = static_cast<float>(viewport_.y) / static_cast<float>(std::max(units_.y, 1));
  for (const Run& run : runs_) {
    const ShaderProgram& program = Program(run.kind);
    program.Use();
    // Uniforms belong to a program, so each run's program needs the projection; only the shape
    // shader declares u_density.
    program.Set("u_projection", projection);
    if (run.kind == Kind::Shape) program.Set("u_density", density);
    // GL wants the start as a byte offset: a run whose first index is 12 starts at byte 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.first * sizeof(std::uint32_t)));
    ++drawCalls_;
  }
  glBindVertexArray(0);
  // drawCalls_ is kept, so it adds up over all flushes of a pass until the next Begin.
  vertices_.clear();
  indices_.clear();
  runs_.clear();
}

void Renderer2D::End() { Flush(); }

}  // namespace sr
