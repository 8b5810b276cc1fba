#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/status.h"
#include "render/camera.h"
#include "render/environment.h"
#include "render/mesh.h"
#include "render/shader_program.h"

namespace sr {

enum class ParticleBlend { Alpha, Additive };

// The world pass. Between BeginFrame and EndFrame, calls only queue work; EndFrame draws it in few calls:
// the sky and the ground, opaque meshes over them (every instance of a mesh in one instanced draw), blob
// shadows, see-through meshes, then particles (one batch per blend mode).
class Renderer3D {
 public:
  static Result<std::unique_ptr<Renderer3D>> Create();
  ~Renderer3D();
  Renderer3D(const Renderer3D&) = delete;
  Renderer3D& operator=(const Renderer3D&) = delete;

  Environment& Env() { return environment_; }
  const Environment& Env() const { return environment_; }

  // Clears the drawable (`viewport` in pixels) and starts a frame seen through `camera`.
  void BeginFrame(const Camera& camera, glm::ivec2 viewport);
  // `tint` multiplies the vertex colours; an alpha below 1 draws the mesh see-through.
  // The mesh must outlive EndFrame.
  void Draw(const Mesh& mesh, const glm::mat4& model, const glm::vec4& tint = glm::vec4(1.0f));
  // An endless ground plane at height `y` with faint grid lines every kGroundGridSpacing metres, drawn
  // with the sky wherever nothing else covers it.
  void DrawGround(float y, const glm::vec4& colour);
  static constexpr float kGroundGridSpacing = 4.0f;
  // A soft dark disc on the ground under something.
  void DrawShadow(const glm::vec3& centre, float radius, float opacity = 0.45f);
  // A camera-facing quad; `size` is its full width in world units; `soft` fades it to a round blob.
  void DrawParticle(const glm::vec3& position, float size, const glm::vec4& colour,
                    ParticleBlend blend = ParticleBlend::Alpha, float rotationRadians = 0.0f,
                    bool soft = true);
  // A camera-facing ribbon from `from` to `to`, `width` across, soft at its edges (speed lines, sparks).
  void DrawStreak(const glm::vec3& from, const glm::vec3& to, float width, const glm::vec4& colour,
                  ParticleBlend blend = ParticleBlend::Additive);
  void EndFrame();

  // GL draw calls issued in the current (or, after EndFrame, the last) frame.
  int DrawCalls() const { return drawCalls_; }
  // Draws the whole sky and ground per pixel, the look the cheaper backdrop is held to (tests compare them).
  void SetExactSky(bool exact) { exactSky_ = exact; }

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 tint;
  };
  enum class Pass { Opaque, Shadow, Transparent };
  struct Item {
    Pass pass;
    const Mesh* mesh;
    Instance instance;
  };
  struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 colour;
    float soft;
  };

  Renderer3D() = default;
  Status Init();
  void SetLighting(const ShaderProgram& program) const;
  void DrawItems(Pass pass, std::size_t& cursor, std::size_t& instanceOffset);
  void DrawSky();
  // The ground's grid lines over the ground already drawn, `colour` where no fog dims them.
  void DrawGroundLines(const ShaderProgram& lines, const glm::vec3& colour);
  // Where the horizon crosses the screen's left and right edges, in normalised device y; false when the
  // camera sees no usable line (looking straight up or down, or upside down).
  bool HorizonOnScreen(const glm::mat4& inverseViewProjection, float& left, float& right) const;
  // The backdrop's grids, fine enough that the sun's halo, the haze and the clouds' edges show no facets.
  // The sky's and the ground's rows grow away from the horizon, the first kHorizonRowPixels tall: fine
  // where the colours change fastest, and no sliver a software rasteriser would fill whole blocks of
  // pixels for. A cloud's patch needs few even rows: only the offsets from its puffs ride the grid.
  static constexpr int kBackdropColumns = 16;
  static constexpr int kBackdropRows = 32;
  static constexpr float kHorizonRowPixels = 3.0f;
  static constexpr int kCloudRows = 4;
  // The screen rectangles around the four clouds and then the sun's disc: their corners, four a quad,
  // how many quads there are and how many of them are clouds'.
  static constexpr std::size_t kSkyQuads = 5;
  // `patchClouds` says which cloud each of the clouds' quads is around.
  std::size_t SkyDetailQuads(std::array<glm::vec2, 4 * kSkyQuads>& corners, std::size_t& cloudQuads,
                             glm::vec4& patchClouds) const;
  void DrawParticles(std::vector<ParticleVertex>& vertices, ParticleBlend blend);

  Environment environment_;
  Camera camera_;
  glm::ivec2 viewport_{0};
  int drawCalls_ = 0;
  bool hasGround_ = false;
  bool exactSky_ = false;
  float groundY_ = 0.0f;
  glm::vec3 groundColour_{0.0f};

  ShaderProgram litProgram_;
  ShaderProgram skyProgram_;      // per pixel, everything the camera sees beyond the props
  ShaderProgram skyBackdrop_;     // per vertex: the sky above the horizon
  ShaderProgram cloudBackdrop_;   // per vertex too: the clouds, blended over their patches
  ShaderProgram groundBackdrop_;  // per vertex: the ground below it
  ShaderProgram groundLines_;     // the ground's grid lines, strips over the ground
  std::array<glm::vec4, 4> cloudBounds_{};
  ShaderProgram particleProgram_;
  Mesh shadowMesh_;
  unsigned instanceBuffer_ = 0;
  unsigned skyVertexArray_ = 0;
  unsigned backdropIndices_ = 0;  // the backdrop grid's triangles, bound in skyVertexArray_
  unsigned particleVertexArray_ = 0;
  unsigned particleBuffer_ = 0;

  std::vector<Item> items_;
  std::vector<Instance> instances_;
  std::vector<ParticleVertex> alphaParticles_;
  std::vector<ParticleVertex> additiveParticles_;
};

}  // namespace sr
