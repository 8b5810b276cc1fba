#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "platform/core/status.h"
#include "render/render_quality.h"
#include "render/shader_program.h"

namespace sr {

// The off-screen image the world pass draws into, at a fraction of the screen's resolution, and its way
// onto the screen: filtered, scaled up and copied into the window before the UI is drawn over it at full
// resolution. A software renderer's cost is mostly pixels, so a scale of 0.7 halves the world's.
class WorldTarget {
 public:
  static constexpr float kMinScale = 0.5f;
  static constexpr float kMaxScale = 1.0f;

  // Needs a current GL context; false with the reason when the shaders do not build.
  static Result<std::unique_ptr<WorldTarget>> Create();
  ~WorldTarget();
  WorldTarget(const WorldTarget&) = delete;
  WorldTarget& operator=(const WorldTarget&) = delete;

  // Multisampling is only offered where the driver has it and is not a software renderer.
  static bool MultisampleIsCheap(const std::string& glRenderer, int maxSamples);
  bool MultisampleAvailable() const { return multisampleCheap_; }

  // Binds the target for a frame shown in `drawable` pixels at `scale` (clamped to kMinScale..kMaxScale)
  // and returns the size the world pass draws at. Multisample falls back to the edge filter where it is
  // not cheap.
  glm::ivec2 Begin(glm::ivec2 drawable, float scale, AntiAliasing mode);
  // Puts the world on the window's back buffer, which stays bound for the UI.
  void Present();

  glm::ivec2 Size() const { return size_; }
  // Whether the last Begin drew into an image of this target that Present can show in `drawable`.
  bool HoldsImageFor(glm::ivec2 drawable) const { return framebuffer_ && drawable_ == drawable; }
  int DrawCalls() const { return drawCalls_; }

 private:
  WorldTarget() = default;
  Status Init();
  void Resize(glm::ivec2 size, bool multisample);
  void Release();

  ShaderProgram present_;
  ShaderProgram filter_;
  unsigned vertexArray_ = 0;
  unsigned framebuffer_ = 0;    // what the world draws into
  unsigned colour_ = 0;         // its colour texture (single sampled)
  unsigned depth_ = 0;          // renderbuffer
  unsigned msFramebuffer_ = 0;  // multisampled colour and depth, resolved into colour_
  unsigned msColour_ = 0;
  unsigned msDepth_ = 0;
  unsigned filtered_ = 0;  // the edge filter's output when the image is then scaled up
  unsigned filteredFramebuffer_ = 0;
  glm::ivec2 size_{0};
  glm::ivec2 drawable_{0};
  bool multisample_ = false;
  bool multisampleCheap_ = false;
  AntiAliasing mode_ = AntiAliasing::Off;
  int drawCalls_ = 0;
};

}  // namespace sr
