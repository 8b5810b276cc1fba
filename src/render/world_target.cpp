#include "render/world_target.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "render/software_renderer.h"

namespace sr {

namespace {

// The screen as two triangles, not one that overhangs it: a software rasteriser recognises the pair as
// a rectangle and copies it on its fast path.
constexpr int kScreenVertices = 6;
constexpr const char* kScreenVertex = R"(
out vec2 v_uv;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                 vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main() {
  vec2 corner = kCorners[gl_VertexID];
  v_uv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Scaling up is the texture unit's bilinear filter: one fetch a screen pixel. The image goes as it is,
// alpha and all (the window has none to show): a software rasteriser copies that on its fast path, and
// one build of it swaps red and blue when the alpha is replaced instead.
constexpr const char* kPresentFragment = R"(
in vec2 v_uv;
uniform sampler2D u_image;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = texture(u_image, v_uv); }
)";

// Edges found by the contrast of brightness about a pixel are blurred along their own direction, so a
// thin rail seen edge-on becomes a smooth line instead of a staircase. Flat areas, most of the screen,
// stop after five fetches on a GPU (a software rasteriser runs both ways for every pixel). The five are
// whole texels, fetched rather than filtered: the same values, at a fraction of a software rasteriser's
// cost.
constexpr const char* kEdgeFilterFragment = R"(
in vec2 v_uv;
uniform sampler2D u_image;
uniform vec2 u_texel;
layout(location = 0) out vec4 o_colour;
float Brightness(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  ivec2 texel = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(u_image, 0) - 1;
  vec3 centre = texelFetch(u_image, texel, 0).rgb;
  float m = Brightness(centre);
  float nw = Brightness(texelFetch(u_image, clamp(texel + ivec2(-1, 1), ivec2(0), last), 0).rgb);
  float ne = Brightness(texelFetch(u_image, clamp(texel + ivec2(1, 1), ivec2(0), last), 0).rgb);
  float sw = Brightness(texelFetch(u_image, clamp(texel + ivec2(-1, -1), ivec2(0), last), 0).rgb);
  float se = Brightness(texelFetch(u_image, clamp(texel + ivec2(1, -1), ivec2(0), last), 0).rgb);
  float lowest = min(m, min(min(nw, ne), min(sw, se)));
  float highest = max(m, max(max(nw, ne), max(sw, se)));
  if (highest - lowest < max(0.04, highest * 0.12)) {
    o_colour = vec4(centre, 1.0);
    return;
  }
  // Across the edge is where brightness changes most; along it, at right angles, is where to blur.
  vec2 along = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float bias = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(along.x), abs(along.y)) + bias);
  along = clamp(along * scale, vec2(-8.0), vec2(8.0)) * u_texel;
  vec3 near = 0.5 * (texture(u_image, v_uv - along / 6.0).rgb + texture(u_image, v_uv + along / 6.0).rgb);
  vec3 far = 0.5 * near + 0.25 * (texture(u_image, v_uv - along * 0.5).rgb + texture(u_image, v_uv + along * 0.5).rgb);
  // The wider blur is kept unless it reached past the edge into something else.
  float b = Brightness(far);
  o_colour = vec4(b < lowest || b > highest ? near : far, 1.0);
}
)";

}  // namespace

Result<std::unique_ptr<WorldTarget>> WorldTarget::Create() {
  std::unique_ptr<WorldTarget> target(new WorldTarget());
  if (Status ready = target->Init(); !ready) return ready;
  return target;
}

Status WorldTarget::Init() {
  present_.Start("present", kScreenVertex, kPresentFragment);
  filter_.Start("edge filter", kScreenVertex, kEdgeFilterFragment);
  if (Status built = present_.Finish(); !built) return built;
  if (Status built = filter_.Finish(); !built) return built;
  present_.Use();
  present_.Set("u_image", 0);
  filter_.Use();
  filter_.Set("u_image", 0);
  glGenVertexArrays(1, &vertexArray_);
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  multisampleCheap_ = MultisampleIsCheap(CurrentRendererName(), maxSamples);
  return Status::Ok();
}

WorldTarget::~WorldTarget() {
  Release();
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool WorldTarget::MultisampleIsCheap(const std::string& glRenderer, int maxSamples) {
  // Software rasterisers shade every sample: four times the pixels they are already short of.
  return maxSamples >= 4 && !IsSoftwareRenderer(glRenderer);
}

void WorldTarget::Release() {
  const unsigned framebuffers[] = {framebuffer_, msFramebuffer_, filteredFramebuffer_};
  for (unsigned fb : framebuffers)
    if (fb) glDeleteFramebuffers(1, &fb);
  const unsigned textures[] = {colour_, filtered_};
  for (unsigned t : textures)
    if (t) glDeleteTextures(1, &t);
  const unsigned renderbuffers[] = {depth_, msColour_, msDepth_};
  for (unsigned rb : renderbuffers)
    if (rb) glDeleteRenderbuffers(1, &rb);
  framebuffer_ = msFramebuffer_ = filteredFramebuffer_ = colour_ = filtered_ = depth_ = msColour_ = msDepth_ =
      0;
  size_ = glm::ivec2(0);
}

namespace {

// `resolvesMultisample`: the multisampled image is resolved into it, which needs the very same format.
unsigned MakeColourTexture(glm::ivec2 size, [[maybe_unused]] bool resolvesMultisample) {
  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Filters first: with them the driver makes storage for the one level only.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLint storage = GL_RGBA8;
  GLenum order = GL_RGBA;
#ifdef GL_BGRA  // not in WebGL2
  if (!resolvesMultisample) {
    // Unsized, the driver keeps it in the order the data names: blue first, as the window is, which a
    // software renderer's fast copy into the window needs.
    storage = GL_RGBA;
    order = GL_BGRA;
  }
#endif
  glTexImage2D(GL_TEXTURE_2D, 0, storage, size.x, size.y, 0, order, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

unsigned MakeRenderbuffer(glm::ivec2 size, GLenum format, int samples) {
  unsigned renderbuffer = 0;
  glGenRenderbuffers(1, &renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
  if (samples > 0)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
  else
    glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return renderbuffer;
}

}  // namespace

void WorldTarget::Resize(glm::ivec2 size, bool multisample) {
  Release();
  size_ = size;
  multisample_ = multisample;
  colour_ = MakeColourTexture(size, multisample);
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  if (multisample) {
    // The world draws into the multisampled pair; the colour texture only receives the resolved image.
    msColour_ = MakeRenderbuffer(size, GL_RGBA8, 4);
    msDepth_ = MakeRenderbuffer(size, GL_DEPTH24_STENCIL8, 4);
    glGenFramebuffers(1, &msFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
  } else {
    depth_ = MakeRenderbuffer(size, GL_DEPTH24_STENCIL8, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::ivec2 WorldTarget::Begin(glm::ivec2 drawable, float scale, AntiAliasing mode) {
  drawable_ = glm::max(drawable, glm::ivec2(1));
  drawCalls_ = 0;
  if (mode == AntiAliasing::Multisample && !multisampleCheap_) mode = AntiAliasing::EdgeFilter;
  mode_ = mode;
  scale = std::isnan(scale) ? kMaxScale : std::clamp(scale, kMinScale, kMaxScale);
  const glm::ivec2 size = glm::max(glm::ivec2(glm::round(glm::vec2(drawable_) * scale)), glm::ivec2(1));
  const bool multisample = mode == AntiAliasing::Multisample;
  if (size != size_ || multisample != multisample_ || !framebuffer_) Resize(size, multisample);
  glBindFramebuffer(GL_FRAMEBUFFER, multisample ? msFramebuffer_ : framebuffer_);
  return size_;
}

void WorldTarget::Present() {
  if (mode_ == AntiAliasing::Multisample) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vertexArray_);
  glActiveTexture(GL_TEXTURE0);
  unsigned image = colour_;
  const bool filter = mode_ == AntiAliasing::EdgeFilter;
  if (filter && size_ != drawable_) {
    // Filtered at the world's own resolution, where it costs a fraction, then scaled up. Its image is
    // made on first need: at full size or multisampled there is none to keep.
    if (!filteredFramebuffer_) {
      filtered_ = MakeColourTexture(size_, false);
      glGenFramebuffers(1, &filteredFramebuffer_);
      glBindFramebuffer(GL_FRAMEBUFFER, filteredFramebuffer_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, filtered_, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, filteredFramebuffer_);
    glViewport(0, 0, size_.x, size_.y);
    filter_.Use();
    filter_.Set("u_texel", 1.0f / glm::vec2(size_));
    glBindTexture(GL_TEXTURE_2D, colour_);
    glDrawArrays(GL_TRIANGLES, 0, kScreenVertices);
    ++drawCalls_;
    image = filtered_;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable_.x, drawable_.y);
  if (filter && size_ == drawable_) {
    filter_.Use();
    filter_.Set("u_texel", 1.0f / glm::vec2(size_));
  } else {
    present_.Use();
  }
  glBindTexture(GL_TEXTURE_2D, image);
  glDrawArrays(GL_TRIANGLES, 0, kScreenVertices);
  ++drawCalls_;
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
}

}  // namespace sr
