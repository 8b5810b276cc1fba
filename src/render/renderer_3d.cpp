#include "render/renderer_3d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/ext/matrix_transform.hpp>
#include <glm/matrix.hpp>
#include <vector>

#include "render/mesh_builder.h"

namespace sr {

namespace {

// Lighting runs per vertex: the props are low-poly and flat-faced, so it looks the same as per pixel
// and leaves the software rasteriser only a colour to interpolate.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_tint;
uniform mat4 u_viewProjection;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColour;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_cameraPosition;
uniform vec3 u_fogColour;
uniform vec2 u_fogRange;
uniform float u_decal;
out vec4 v_colour;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  vec4 colour = a_colour * a_tint;
  float distanceToEye = distance(world.xyz, u_cameraPosition);
  float fog = clamp((distanceToEye - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
  fog = fog * fog * (3.0 - 2.0 * fog);
  gl_Position = u_viewProjection * world;
  if (u_decal > 0.5) {
    // Shadows and other decals are not lit; they just fade out with distance.
    v_colour = vec4(colour.rgb, colour.a * (1.0 - fog));
    return;
  }
  // The props scale only along their own axes, where the model matrix keeps face normals' directions.
  vec3 n = normalize(mat3(model) * a_normal);
  vec3 toEye = (u_cameraPosition - world.xyz) / max(distanceToEye, 0.001);
  float sun = max(dot(n, u_sunDirection), 0.0);
  vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
  // A soft rim keeps silhouettes readable against the bright sky on a small screen.
  float facing = 1.0 - max(dot(n, toEye), 0.0);
  float rim = facing * facing * facing * 0.25;
  vec3 halfway = normalize(u_sunDirection + toEye);
  // The 32nd power by squaring: a software renderer's pow() is an exp and a log per vertex.
  float shine = max(dot(n, halfway), 0.0);
  shine *= shine;
  shine *= shine;
  shine *= shine;
  shine *= shine;
  shine *= shine;
  shine *= 0.3 * step(0.0, dot(n, u_sunDirection));
  vec3 lit = colour.rgb * (ambient + u_sunColour * sun) + (u_skyAmbient * rim + u_sunColour * shine);
  v_colour = vec4(mix(lit, u_fogColour, fog), colour.a);
}
)";

constexpr const char* kLitFragment = R"(
in vec4 v_colour;
layout(location = 0) out vec4 o_colour;
void main() { o_colour = v_colour; }
)";

// A screen-space quad behind everything, drawn before the props. It also draws the ground: a ray that looks
// down meets the ground plane, whose grass and fog are worked out here, so the ground costs no mesh (its grid
// lines are drawn over it, below). This is the exact look, per pixel; the backdrop below draws most of the
// screen more cheaply, and this shader only the cameras that see no straight horizon and the patch of sky
// around the sun's disc.
constexpr const char* kSkyVertex = R"(
uniform mat4 u_inverseViewProjection;
uniform vec3 u_cameraPosition;
uniform vec2 u_corners[20];  // four a quad, counter-clockwise, up to Renderer3D::kSkyQuads quads
out vec3 v_ray;
void main() {
  // Two triangles a quad: its corners 0 1 2 and 0 2 3.
  int quad = gl_VertexID / 6;
  int k = gl_VertexID - quad * 6;
  vec2 corner = u_corners[quad * 4 + (k == 3 ? 0 : (k > 3 ? k - 2 : k))];
  vec4 point = u_inverseViewProjection * vec4(corner, 0.0, 1.0);
  // Unnormalised rays interpolate exactly across the screen.
  v_ray = point.xyz / point.w - u_cameraPosition;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The sky's colour along a direction at or above the horizon: the gradient and the sun's halo; and how far
// the ground has faded into it. Shared by the per-pixel sky, the per-vertex backdrop and the ground's grid
// lines, so they agree where they meet.
constexpr const char* kSkyColour = R"(
uniform vec2 u_fogRange;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_below;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColour;
uniform float u_sunGlow;
vec3 SkyGlowAt(vec3 direction) {
  float up = clamp(direction.y, 0.0, 1.0);
  vec3 colour = mix(u_horizon, u_zenith, smoothstep(0.0, 0.32, up));
  float toSun = max(dot(direction, u_sunDirection), 0.0);
  // A faint wide glow and a brighter halo close to the sun.
  float wide = toSun * toSun;
  wide *= wide;
  wide *= wide;
  float halo = wide * wide;
  halo *= halo;
  halo *= halo;
  return colour + u_sunColour * ((0.25 * wide + halo) * u_sunGlow);
}
// The ground `distance` metres away, seen `below` (the direction's -y) under the horizon: 0 clear, 1 all
// sky. The fog by distance, and a haze by the angle: the far ground crowds into a few rows, and the haze
// melts it into the sky just above it.
float GroundFade(float distance, float below) {
  float fog = clamp((distance - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001), 0.0, 1.0);
  fog = fog * fog * (3.0 - 2.0 * fog);
  float haze = 1.0 - smoothstep(0.0, 0.16, below);
  return max(fog, haze * haze * haze);
}
)";

// A cloud's puff seen along a direction: the direction's offset from it, flattened as clouds near the
// horizon look (by kCloudFlattening), and how much cloud that offset makes, 0 to 1, for a puff of squared
// radius `size`. Shared by the per-pixel sky and the clouds' patches, so the two agree.
constexpr const char* kCloudPuff = R"(
vec3 PuffOffset(vec3 direction, vec3 puff) {
  vec3 d = direction - puff;
  d.y *= 2.2;
  return d;
}
float PuffCover(vec3 offset, float size) { return 1.0 - smoothstep(0.0, size, dot(offset, offset)); }
)";

// How much cloud covers a direction, 0 to 1: a few soft clouds, each a handful of round puffs at a fixed
// place in the sky.
constexpr const char* kCloudCover = R"(
uniform vec3 u_cloudColour;
uniform vec4 u_clouds[12];
uniform vec4 u_cloudBounds[4];
float CloudCover(vec3 direction) {
  float cloud = 0.0;
  // The clouds hang low; higher up there is nothing to test. Each cloud's puffs are only looked at
  // inside a bound around the whole cloud: most of the sky is clear, and this is its dearest part.
  for (int c = 0; c < 4 && direction.y < 0.35; ++c) {
    vec3 b = PuffOffset(direction, u_cloudBounds[c].xyz);
    if (dot(b, b) >= u_cloudBounds[c].w) continue;
    for (int i = c * 3; i < c * 3 + 3; ++i)
      cloud = max(cloud, PuffCover(PuffOffset(direction, u_clouds[i].xyz), u_clouds[i].w));
  }
  return cloud;
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 v_ray;
uniform vec3 u_cameraPosition;
uniform float u_groundY;
uniform float u_hasGround;
uniform vec3 u_groundColour;
layout(location = 0) out vec4 o_colour;
// With the sun's disc, which is too small for anything but a per-pixel test.
vec3 SkyAt(vec3 direction) {
  float toSun = max(dot(direction, u_sunDirection), 0.0);
  return SkyGlowAt(direction) + u_sunColour * smoothstep(0.9985, 0.9993, toSun);
}
void main() {
  vec3 direction = normalize(v_ray);
  float height = direction.y;
  float above = u_cameraPosition.y - u_groundY;
  if (u_hasGround > 0.5 && height < 0.0 && above > 0.0) {
    float far = GroundFade(above / max(-height, 1e-4), -height);
    // Most of the ground is near and clear: the sky's colour is only worked out where it shows.
    vec3 horizon = far > 0.002 ? SkyAt(normalize(vec3(direction.x, 0.0, direction.z))) : u_horizon;
    o_colour = vec4(mix(u_groundColour, horizon, far), 1.0);
    return;
  }
  if (height < 0.0) {
    o_colour = vec4(mix(u_horizon, u_below, clamp(-height * 4.0, 0.0, 1.0)), 1.0);
    return;
  }
  o_colour = vec4(mix(SkyAt(direction), u_cloudColour, CloudCover(direction) * 0.85), 1.0);
}
)";

// The backdrop most of the screen shows: the sky above the horizon and the ground below it, with their
// gradients, sun glow, fog and haze worked out per vertex of a fine screen grid, so the fragments have
// little left to do (a software rasteriser pays for every pixel). The clouds are drawn over it on coarse
// grids of their own patches (the CLOUDS variant: the offsets from the puffs per vertex, the cover per
// pixel), and the sun's disc, too small and sharp for a grid, per pixel in a small quad by the sky shader
// above.
constexpr const char* kBackdropVertex = R"(
uniform mat4 u_inverseViewProjection;
uniform vec3 u_cameraPosition;
uniform vec2 u_corners[16];  // four a quad, a quad an instance: the clouds' patches in one draw
uniform vec2 u_cells;  // columns, rows
uniform float u_groundY;
uniform float u_rowGrowth;  // each row's height over the one nearer the horizon
#ifdef CLOUDS
uniform vec4 u_patchClouds;  // which cloud each patch shows
out vec3 v_puff[3];          // the direction's flattened offsets from the cloud's puffs
flat out vec3 v_puffSize;    // and the puffs' squared radii
#else
out vec4 v_sky;
#endif
void main() {
  // The grid's points row by row between the quad's corners; an index buffer makes its triangles, so a
  // point is worked out once however many cells share it.
  int columns = int(u_cells.x);
  int row = gl_VertexID / (columns + 1);
  vec2 f = vec2(float(gl_VertexID - row * (columns + 1)), float(row)) / u_cells;
#ifndef CLOUDS
  // Rows grow away from the horizon, where the haze and the sky's gradient change fastest; the ground's
  // quad has the horizon at its top, the sky's at its bottom.
#ifdef GROUND
  float fromHorizon = u_cells.y - float(row);
#else
  float fromHorizon = float(row);
#endif
  fromHorizon = u_rowGrowth > 1.0 ? (pow(u_rowGrowth, fromHorizon) - 1.0) / (pow(u_rowGrowth, u_cells.y) - 1.0)
                                  : fromHorizon / u_cells.y;
#ifdef GROUND
  f.y = 1.0 - fromHorizon;
#else
  f.y = fromHorizon;
#endif
#endif
  int q = gl_InstanceID * 4;
  vec2 at = mix(mix(u_corners[q], u_corners[q + 1], f.x), mix(u_corners[q + 3], u_corners[q + 2], f.x), f.y);
  vec4 point = u_inverseViewProjection * vec4(at, 0.0, 1.0);
  gl_Position = vec4(at, 1.0, 1.0);
  vec3 direction = normalize(point.xyz / point.w - u_cameraPosition);
#ifdef CLOUDS
  // The offsets from the puffs change slowly across a patch, so a coarse grid carries them; how much
  // cloud they make is worked out per pixel, where the puffs' soft edges curve.
  int cloud = int(u_patchClouds[gl_InstanceID]) * 3;
  for (int i = 0; i < 3; ++i) v_puff[i] = PuffOffset(direction, u_clouds[cloud + i].xyz);
  v_puffSize = vec3(u_clouds[cloud].w, u_clouds[cloud + 1].w, u_clouds[cloud + 2].w);
#else
#ifdef GROUND
  if (direction.y < 0.0) {
    float t = (u_cameraPosition.y - u_groundY) / max(-direction.y, 1e-4);
    v_sky = vec4(SkyGlowAt(normalize(vec3(direction.x, 0.0, direction.z))), GroundFade(t, -direction.y));
    return;
  }
#endif
  if (direction.y < 0.0)
    v_sky = vec4(mix(u_horizon, u_below, clamp(-direction.y * 4.0, 0.0, 1.0)), 1.0);
  else
    v_sky = vec4(SkyGlowAt(direction), 1.0);
#endif
}
)";

constexpr const char* kBackdropFragment = R"(
#ifdef CLOUDS
in vec3 v_puff[3];
flat in vec3 v_puffSize;
uniform vec3 u_cloudColour;
#else
in vec4 v_sky;
#endif
uniform vec3 u_groundColour;
layout(location = 0) out vec4 o_colour;
void main() {
#if defined(CLOUDS)
  // As CloudCover() has it for the patch's cloud, blended over the backdrop's own sky.
  float cloud = 0.0;
  for (int i = 0; i < 3; ++i) cloud = max(cloud, PuffCover(v_puff[i], v_puffSize[i]));
  o_colour = vec4(u_cloudColour, cloud * 0.85);
#elif defined(GROUND)
  o_colour = vec4(mix(u_groundColour, v_sky.rgb, v_sky.a), 1.0);
#else
  o_colour = vec4(v_sky.rgb, 1.0);
#endif
}
)";

// The ground's grid lines as thin strips on the ground, drawn over the backdrop before the props cover
// both: only the few pixels near a line pay for it. Each instance is one line of either family, in
// segments along it; a strip's half width and fade come from how many metres a pixel spans there, so a
// line is never thinner than a couple of pixels and fades out before it would shimmer. Drawn with the
// line's own colour faded into the horizon's like the ground under it, so blended over the ground it
// gives what a grid worked out with the ground would.
constexpr const char* kGroundLinesVertex = R"(
uniform mat4 u_viewProjection;
uniform vec3 u_cameraPosition;
uniform float u_groundY;
uniform vec3 u_gridColour;
uniform float u_gridSpacing;
uniform vec2 u_halfViewport;
uniform vec2 u_firstLine;  // the first line's index across x and across z
uniform vec3 u_lines;      // lines a family, segments a line, half a line's length in metres
out vec4 v_colour;
out float v_offset;     // metres from the line's middle
out float v_footprint;  // metres a pixel spans across the line
void main() {
  int perFamily = int(u_lines.x);
  bool acrossZ = gl_InstanceID >= perFamily;  // a line along x, at a fixed z
  int index = gl_InstanceID - (acrossZ ? perFamily : 0);
  float fixedAt = (float(index) + (acrossZ ? u_firstLine.y : u_firstLine.x)) * u_gridSpacing;
  float along = (float(gl_VertexID / 2) / u_lines.y * 2.0 - 1.0) * u_lines.z;
  vec3 point = acrossZ ? vec3(u_cameraPosition.x + along, u_groundY, fixedAt)
                       : vec3(fixedAt, u_groundY, u_cameraPosition.z + along);
  // Pixels a metre along x and along z moves the point on the screen; inverted, the metres of ground
  // a pixel spans along each axis, as fwidth() would measure them.
  vec4 clip = u_viewProjection * vec4(point, 1.0);
  float w = max(clip.w, 1e-3);
  vec4 perX = u_viewProjection[0], perZ = u_viewProjection[2];
  vec2 screenPerX = (perX.xy * w - clip.xy * perX.w) / (w * w) * u_halfViewport;
  vec2 screenPerZ = (perZ.xy * w - clip.xy * perZ.w) / (w * w) * u_halfViewport;
  float area = max(abs(screenPerX.x * screenPerZ.y - screenPerZ.x * screenPerX.y), 1e-9);
  vec2 footprint = vec2(abs(screenPerZ.x) + abs(screenPerZ.y), abs(screenPerX.x) + abs(screenPerX.y)) / area;
  float fade = clamp(1.0 - footprint.y * 1.5, 0.0, 1.0);
  v_footprint = acrossZ ? footprint.y : footprint.x;
  // Faded out, the strip narrows to nothing and costs no pixels.
  float halfWidth = fade > 0.0 ? 0.04 + v_footprint * 1.5 : 0.0;
  v_offset = (float(gl_VertexID & 1) * 2.0 - 1.0) * halfWidth;
  point += acrossZ ? vec3(0.0, 0.0, v_offset) : vec3(v_offset, 0.0, 0.0);

  vec3 ray = point - u_cameraPosition;
  float t = length(ray);
  vec3 direction = ray / max(t, 1e-4);
  float far = GroundFade(t, -direction.y);
  v_colour = vec4(mix(u_gridColour, SkyGlowAt(normalize(vec3(direction.x, 0.0, direction.z))), far), fade);
  gl_Position = u_viewProjection * vec4(point, 1.0);
  gl_Position.z = gl_Position.w;  // on the far plane, as the backdrop: neither plane clips a line
}
)";

constexpr const char* kGroundLinesFragment = R"(
in vec4 v_colour;
in float v_offset;
in float v_footprint;
layout(location = 0) out vec4 o_colour;
void main() {
  float line = 1.0 - smoothstep(0.04, 0.04 + v_footprint * 1.5, abs(v_offset));
  o_colour = vec4(v_colour.rgb, v_colour.a * line);
}
)";

constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in float a_soft;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraPosition;
uniform vec2 u_fogRange;
out vec2 v_uv;
out vec4 v_colour;
out float v_soft;
void main() {
  float fog = clamp((distance(a_position, u_cameraPosition) - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 0.001),
                    0.0, 1.0);
  v_uv = a_uv;
  v_colour = vec4(a_colour.rgb, a_colour.a * (1.0 - fog));
  v_soft = a_soft;
  gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

constexpr const char* kParticleFragment = R"(
in vec2 v_uv;
in vec4 v_colour;
in float v_soft;
layout(location = 0) out vec4 o_colour;
void main() {
  float r = length(v_uv * 2.0 - 1.0);
  float shape = mix(1.0, 1.0 - smoothstep(0.2, 1.0, r), v_soft);
  o_colour = vec4(v_colour.rgb, v_colour.a * shape);
}
)";

constexpr GLsizei kInstanceStride = sizeof(glm::mat4) + sizeof(glm::vec4);
// The sky shader squeezes heights by this much about each cloud, as clouds near the horizon look.
constexpr float kCloudFlattening = 2.2f;

// Four clouds of three puffs each, spread either side of straight ahead and low over the horizon:
// a direction and the squared size of the puff about it.
std::array<glm::vec4, 12> CloudPuffs() {
  std::array<glm::vec4, 12> puffs{};
  const float azimuths[4] = {-24.0f, -8.0f, 10.0f, 27.0f};
  const float elevations[4] = {5.0f, 8.5f, 4.0f, 7.0f};
  const glm::vec3 offsets[3] = {{0.0f, 0.0f, 0.0030f}, {-2.6f, -0.7f, 0.0018f}, {2.8f, -0.9f, 0.0015f}};
  for (int cloud = 0; cloud < 4; ++cloud)
    for (int puff = 0; puff < 3; ++puff) {
      const float azimuth = glm::radians(azimuths[cloud] + offsets[puff].x);
      const float elevation = glm::radians(elevations[cloud] + offsets[puff].y);
      const glm::vec3 d(std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
                        std::cos(azimuth) * std::cos(elevation));
      puffs[static_cast<std::size_t>(cloud * 3 + puff)] = glm::vec4(d, offsets[puff].z);
    }
  return puffs;
}

// Around each cloud's three puffs, in the shader's flattened measure: the first puff's direction and
// the square of a radius that holds every puff whole, so nothing outside it can be cloud.
// The ratio by which each of `rows` rows grows over the one before so that, the first `firstRow` tall,
// they fill `height`; 1 (even rows) when even rows are no thinner than that.
float RowGrowth(float height, int rows, float firstRow) {
  if (height <= firstRow * static_cast<float>(rows)) return 1.0f;
  // The rows' total height rises with the ratio; halve the interval until it is found.
  float low = 1.0f, high = 2.0f;
  const auto total = [&](float growth) {
    return firstRow * (std::pow(growth, rows) - 1.0f) / (growth - 1.0f);
  };
  while (total(high) < height && high < 64.0f) high *= 2.0f;
  for (int i = 0; i < 32; ++i) {
    const float middle = 0.5f * (low + high);
    (total(middle) < height ? low : high) = middle;
  }
  return 0.5f * (low + high);
}

std::array<glm::vec4, 4> CloudBounds(const std::array<glm::vec4, 12>& puffs) {
  std::array<glm::vec4, 4> bounds{};
  for (std::size_t cloud = 0; cloud < 4; ++cloud) {
    const glm::vec3 centre(puffs[cloud * 3]);
    float radius = 0.0f;
    for (std::size_t puff = cloud * 3; puff < cloud * 3 + 3; ++puff) {
      glm::vec3 offset = glm::vec3(puffs[puff]) - centre;
      offset.y *= kCloudFlattening;
      radius = std::max(radius, glm::length(offset) + std::sqrt(puffs[puff].w));
    }
    radius *= 1.01f;  // rounding
    bounds[cloud] = glm::vec4(centre, radius * radius);
  }
  return bounds;
}

}  // namespace

Result<std::unique_ptr<Renderer3D>> Renderer3D::Create() {
  std::unique_ptr<Renderer3D> renderer(new Renderer3D());
  if (Status ready = renderer->Init(); !ready) return ready;
  return renderer;
}

Status Renderer3D::Init() {
  const std::string skyColour = kSkyColour;
  const std::string cloudPuff = kCloudPuff;
  const std::string cloudCover = cloudPuff + kCloudCover;
  const std::string ground = "#define GROUND\n";
  const std::string clouds = "#define CLOUDS\n";
  // All started before any is waited for, so that the driver may compile them side by side.
  litProgram_.Start("lit", kLitVertex, kLitFragment);
  skyProgram_.Start("sky", kSkyVertex, skyColour + cloudCover + kSkyFragment);
  skyBackdrop_.Start("sky backdrop", skyColour + kBackdropVertex, kBackdropFragment);
  groundBackdrop_.Start("ground backdrop", ground + skyColour + kBackdropVertex, ground + kBackdropFragment);
  groundLines_.Start("ground lines", skyColour + kGroundLinesVertex, kGroundLinesFragment);
  cloudBackdrop_.Start("cloud backdrop", clouds + skyColour + cloudCover + kBackdropVertex,
                       clouds + cloudPuff + kBackdropFragment);
  particleProgram_.Start("particles", kParticleVertex, kParticleFragment);
  for (ShaderProgram* program : {&litProgram_, &skyProgram_, &skyBackdrop_, &groundBackdrop_, &groundLines_,
                                 &cloudBackdrop_, &particleProgram_})
    if (Status built = program->Finish(); !built) return built;

  const std::array<glm::vec4, 12> puffs = CloudPuffs();
  cloudBounds_ = CloudBounds(puffs);
  skyProgram_.Use();
  skyProgram_.Set("u_clouds", std::span<const glm::vec4>(puffs));
  skyProgram_.Set("u_cloudBounds", std::span<const glm::vec4>(cloudBounds_));
  cloudBackdrop_.Use();
  cloudBackdrop_.Set("u_clouds", std::span<const glm::vec4>(puffs));
  cloudBackdrop_.Set("u_cloudBounds", std::span<const glm::vec4>(cloudBounds_));
  // A dark core with a soft edge; a single fan would fade linearly and look like a cone.
  const glm::vec4 core(1.0f), middle(1.0f, 1.0f, 1.0f, 0.7f), edge(1.0f, 1.0f, 1.0f, 0.0f);
  shadowMesh_ =
      Mesh(MeshBuilder().AddDisc(0.5f, 24, core, middle).AddRing(0.5f, 1.0f, 24, middle, edge).Data());

  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &skyVertexArray_);
  // The backdrop grid's two triangles a cell, counter-clockwise like the quads they replace.
  std::vector<std::uint16_t> grid;
  constexpr int kGridRows = std::max(kBackdropRows, kCloudRows);
  grid.reserve(static_cast<std::size_t>(kBackdropColumns * kGridRows * 6));
  for (int row = 0; row < kGridRows; ++row)
    for (int column = 0; column < kBackdropColumns; ++column) {
      const auto corner = static_cast<std::uint16_t>(row * (kBackdropColumns + 1) + column);
      const auto above = static_cast<std::uint16_t>(corner + kBackdropColumns + 1);
      grid.insert(grid.end(),
                  {corner, static_cast<std::uint16_t>(corner + 1), static_cast<std::uint16_t>(above + 1),
                   corner, static_cast<std::uint16_t>(above + 1), above});
    }
  glGenBuffers(1, &backdropIndices_);
  glBindVertexArray(skyVertexArray_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, backdropIndices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(std::uint16_t)),
               grid.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  glGenVertexArrays(1, &particleVertexArray_);
  glGenBuffers(1, &particleBuffer_);
  glBindVertexArray(particleVertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  constexpr GLsizei stride = sizeof(ParticleVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(ParticleVertex, soft)));
  glBindVertexArray(0);
  return Status::Ok();
}

Renderer3D::~Renderer3D() {
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (particleBuffer_) glDeleteBuffers(1, &particleBuffer_);
  if (skyVertexArray_) glDeleteVertexArrays(1, &skyVertexArray_);
  if (backdropIndices_) glDeleteBuffers(1, &backdropIndices_);
  if (particleVertexArray_) glDeleteVertexArrays(1, &particleVertexArray_);
}

void Renderer3D::BeginFrame(const Camera& camera, glm::ivec2 viewport) {
  camera_ = camera;
  viewport_ = viewport;
  drawCalls_ = 0;
  hasGround_ = false;
  items_.clear();
  alphaParticles_.clear();
  additiveParticles_.clear();

  glViewport(0, 0, viewport.x, viewport.y);
  glClearColor(environment_.skyHorizon.r, environment_.skyHorizon.g, environment_.skyHorizon.b, 1.0f);
  glDepthMask(GL_TRUE);
  // The stencil too, though nothing uses it: clearing only the depth of a combined depth and stencil
  // buffer makes a software renderer read and write every pixel to keep its stencil.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer3D::Draw(const Mesh& mesh, const glm::mat4& model, const glm::vec4& tint) {
  if (!mesh.Valid()) return;
  items_.push_back({tint.a < 1.0f ? Pass::Transparent : Pass::Opaque, &mesh, {model, tint}});
}

void Renderer3D::DrawGround(float y, const glm::vec4& colour) {
  hasGround_ = true;
  groundY_ = y;
  groundColour_ = glm::vec3(colour);
}

void Renderer3D::DrawShadow(const glm::vec3& centre, float radius, float opacity) {
  if (radius <= 0.0f || opacity <= 0.0f) return;
  glm::mat4 model = glm::translate(glm::mat4(1.0f), centre + glm::vec3(0.0f, 0.01f, 0.0f));
  model = glm::scale(model, {radius, 1.0f, radius});
  items_.push_back(
      {Pass::Shadow, &shadowMesh_, {model, glm::vec4(environment_.shadowColour, std::min(opacity, 1.0f))}});
}

void Renderer3D::DrawParticle(const glm::vec3& position, float size, const glm::vec4& colour,
                              ParticleBlend blend, float rotationRadians, bool soft) {
  if (size <= 0.0f || colour.a <= 0.0f) return;
  const float c = std::cos(rotationRadians) * size * 0.5f, s = std::sin(rotationRadians) * size * 0.5f;
  const glm::vec3 right = camera_.Right() * c + camera_.Up() * s;
  const glm::vec3 up = camera_.Up() * c - camera_.Right() * s;
  const float shape = soft ? 1.0f : 0.0f;
  const ParticleVertex corners[4] = {{position - right - up, {0, 0}, colour, shape},
                                     {position + right - up, {1, 0}, colour, shape},
                                     {position + right + up, {1, 1}, colour, shape},
                                     {position - right + up, {0, 1}, colour, shape}};
  auto& batch = blend == ParticleBlend::Additive ? additiveParticles_ : alphaParticles_;
  batch.insert(batch.end(), {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
}

void Renderer3D::DrawStreak(const glm::vec3& from, const glm::vec3& to, float width, const glm::vec4& colour,
                            ParticleBlend blend) {
  if (width <= 0.0f || colour.a <= 0.0f) return;
  const glm::vec3 along = to - from;
  const glm::vec3 across = glm::cross(along, camera_.position - (from + to) * 0.5f);
  const float length = glm::length(across);
  if (length < 1e-6f) return;
  const glm::vec3 side = across / length * (width * 0.5f);
  const ParticleVertex corners[4] = {{from - side, {0, 0}, colour, 1.0f},
                                     {from + side, {1, 0}, colour, 1.0f},
                                     {to + side, {1, 1}, colour, 1.0f},
                                     {to - side, {0, 1}, colour, 1.0f}};
  auto& batch = blend == ParticleBlend::Additive ? additiveParticles_ : alphaParticles_;
  batch.insert(batch.end(), {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
}

void Renderer3D::SetLighting(const ShaderProgram& program) const {
  program.Set("u_viewProjection", camera_.ViewProjection());
  program.Set("u_cameraPosition", camera_.position);
  program.Set("u_fogRange", glm::vec2(environment_.fogStart, environment_.fogEnd));
}

void Renderer3D::DrawItems(Pass pass, std::size_t& cursor, std::size_t& instanceOffset) {
  while (cursor < items_.size() && items_[cursor].pass == pass) {
    const Mesh* mesh = items_[cursor].mesh;
    std::size_t count = 0;
    while (cursor + count < items_.size() && items_[cursor + count].pass == pass &&
           items_[cursor + count].mesh == mesh)
      ++count;
    glBindVertexArray(mesh->VertexArray());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t base = instanceOffset * static_cast<std::size_t>(kInstanceStride);
    for (GLuint column = 0; column < 5; ++column) {
      const GLuint location = 3 + column;
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                            reinterpret_cast<const void*>(base + column * sizeof(glm::vec4)));
      glVertexAttribDivisor(location, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh->IndexCount(), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    ++drawCalls_;
    cursor += count;
    instanceOffset += count;
  }
}

void Renderer3D::DrawSky() {
  const glm::mat4 inverseViewProjection = glm::inverse(camera_.ViewProjection());
  // The ground faces straight up: lit by the sky and the sun as the props' top faces are.
  const glm::vec3 light =
      environment_.skyAmbient +
      environment_.sunColour * std::max(glm::normalize(environment_.sunDirection).y, 0.0f);
  const glm::vec3 grass = groundColour_ * light;
  const auto setUp = [&](const ShaderProgram& sky) {
    sky.Use();
    sky.Set("u_inverseViewProjection", inverseViewProjection);
    sky.Set("u_cameraPosition", camera_.position);
    sky.Set("u_zenith", environment_.skyZenith);
    sky.Set("u_horizon", environment_.skyHorizon);
    sky.Set("u_below", environment_.skyBelowHorizon);
    sky.Set("u_sunDirection", glm::normalize(environment_.skySunDirection));
    sky.Set("u_sunColour", environment_.sunColour);
    sky.Set("u_sunGlow", environment_.sunGlow);
    sky.Set("u_cloudColour", environment_.cloudColour);
    sky.Set("u_fogRange", glm::vec2(environment_.fogStart, environment_.fogEnd));
    sky.Set("u_hasGround", hasGround_ ? 1.0f : 0.0f);
    sky.Set("u_groundY", groundY_);
    sky.Set("u_groundColour", grass);
  };
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(skyVertexArray_);
  const auto drawQuads = [&](std::span<const glm::vec2> corners) {
    setUp(skyProgram_);
    skyProgram_.Set("u_corners", corners);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / 4 * 6));
    ++drawCalls_;
  };
  // The grids share one index buffer: a grid of fewer rows uses its first rows.
  const auto drawBackdrop = [&](const ShaderProgram& backdrop, std::span<const glm::vec2> corners, int rows,
                                float rowGrowth) {
    setUp(backdrop);
    backdrop.Set("u_corners", corners);
    backdrop.Set("u_cells", glm::vec2(kBackdropColumns, rows));
    backdrop.Set("u_rowGrowth", rowGrowth);
    glDrawElementsInstanced(GL_TRIANGLES, kBackdropColumns * rows * 6, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(corners.size() / 4));
    ++drawCalls_;
  };
  float left = 0.0f, right = 0.0f;
  if (!exactSky_ && hasGround_ && camera_.position.y > groundY_ &&
      HorizonOnScreen(inverseViewProjection, left, right)) {
    // A few pixels of overlap, drawn the same by both, leave no seam.
    const float margin = 8.0f / static_cast<float>(std::max(viewport_.y, 1));
    // Each quad's rows grow away from the horizon from kHorizonRowPixels, over the quad's mean height.
    const auto rowGrowth = [&](float top, float bottom) {
      return RowGrowth((top - bottom) * 0.5f * static_cast<float>(viewport_.y), kBackdropRows,
                       kHorizonRowPixels);
    };
    if (std::max(left, right) - margin < 1.0f) {
      const float bottomLeft = std::max(left - margin, -1.0f), bottomRight = std::max(right - margin, -1.0f);
      drawBackdrop(
          skyBackdrop_,
          std::array<glm::vec2, 4>{{{-1.0f, bottomLeft}, {1.0f, bottomRight}, {1.0f, 1.0f}, {-1.0f, 1.0f}}},
          kBackdropRows, rowGrowth(1.0f, 0.5f * (bottomLeft + bottomRight)));
    }
    if (std::min(left, right) + margin > -1.0f) {
      const float topLeft = std::min(left + margin, 1.0f), topRight = std::min(right + margin, 1.0f);
      drawBackdrop(
          groundBackdrop_,
          std::array<glm::vec2, 4>{{{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, topRight}, {-1.0f, topLeft}}},
          kBackdropRows, rowGrowth(0.5f * (topLeft + topRight), -1.0f));
    }
    // The clouds over the backdrop on patches of their own, then the sun's disc, too sharp for a grid,
    // per pixel.
    std::array<glm::vec2, 4 * kSkyQuads> details;
    std::size_t cloudQuads = 0;
    glm::vec4 patchClouds(0.0f);
    const std::size_t quads = SkyDetailQuads(details, cloudQuads, patchClouds);
    if (cloudQuads > 0) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      cloudBackdrop_.Use();
      cloudBackdrop_.Set("u_patchClouds", patchClouds);
      drawBackdrop(cloudBackdrop_, std::span<const glm::vec2>(details.data(), 4 * cloudQuads), kCloudRows,
                   1.0f);
      glDisable(GL_BLEND);
    }
    if (quads > cloudQuads)
      drawQuads(std::span<const glm::vec2>(details.data() + 4 * cloudQuads, (quads - cloudQuads) * 4));
  } else {
    const std::array<glm::vec2, 4> screen = {{{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}};
    drawQuads(screen);
  }
  if (hasGround_ && camera_.position.y > groundY_) {
    setUp(groundLines_);
    DrawGroundLines(groundLines_, grass * 0.82f);
  }
}

void Renderer3D::DrawGroundLines(const ShaderProgram& lines, const glm::vec3& colour) {
  // Lines fade out where a pixel spans two thirds of a metre of ground in depth, about
  // sqrt(height x pixels a radian / 1.5) away; half as far again covers the screen's corners. None shows
  // beyond the fog.
  const float height = camera_.position.y - groundY_;
  const float pixelsPerRadian =
      static_cast<float>(viewport_.y) / (2.0f * std::tan(glm::radians(camera_.verticalFovDegrees) * 0.5f));
  const float reach =
      std::min(environment_.fogEnd, 1.5f * std::sqrt(height * pixelsPerRadian / 1.5f)) + kGroundGridSpacing;
  const float perFamily = std::min(2.0f * std::ceil(reach / kGroundGridSpacing) + 1.0f, 256.0f);
  const glm::vec2 first = glm::floor(glm::vec2(camera_.position.x, camera_.position.z) / kGroundGridSpacing) -
                          glm::vec2(std::floor(perFamily * 0.5f));
  constexpr int kSegments = 32;
  lines.Set("u_viewProjection", camera_.ViewProjection());
  lines.Set("u_gridColour", colour);
  lines.Set("u_gridSpacing", kGroundGridSpacing);
  lines.Set("u_halfViewport", glm::vec2(viewport_) * 0.5f);
  lines.Set("u_firstLine", first);
  lines.Set("u_lines", glm::vec3(perFamily, kSegments, reach));
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 2 * (kSegments + 1), static_cast<GLsizei>(perFamily) * 2);
  glDisable(GL_BLEND);
  ++drawCalls_;
}

std::size_t Renderer3D::SkyDetailQuads(std::array<glm::vec2, 4 * kSkyQuads>& corners, std::size_t& cloudQuads,
                                       glm::vec4& patchClouds) const {
  const glm::mat4 viewProjection = camera_.ViewProjection();
  std::size_t count = 0;
  // The screen rectangle of the directions within `extent` of `centre` along each axis; what only the
  // camera's back sees is left out, and a box the camera stands in covers the whole screen.
  const auto add = [&](const glm::vec3& centre, const glm::vec3& extent) {
    glm::vec2 low(1.0f), high(-1.0f);
    int behind = 0;
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                           (corner & 4) ? 1.0f : -1.0f);
      const glm::vec4 clip = viewProjection * glm::vec4(camera_.position + centre + sign * extent, 1.0f);
      if (clip.w <= 1e-6f) {
        ++behind;
        continue;
      }
      const glm::vec2 ndc = glm::vec2(clip) / clip.w;
      low = glm::min(low, ndc);
      high = glm::max(high, ndc);
    }
    if (behind == 8) return;
    if (behind > 0) low = glm::vec2(-1.0f), high = glm::vec2(1.0f);
    low = glm::max(low, glm::vec2(-1.0f));
    high = glm::min(high, glm::vec2(1.0f));
    if (low.x >= high.x || low.y >= high.y) return;
    const glm::vec2 quad[4] = {{low.x, low.y}, {high.x, low.y}, {high.x, high.y}, {low.x, high.y}};
    std::copy(quad, quad + 4, corners.begin() + static_cast<std::ptrdiff_t>(4 * count++));
  };
  // Inside a cloud's bound the shader flattens heights by kCloudFlattening.
  for (std::size_t cloud = 0; cloud < cloudBounds_.size(); ++cloud) {
    const glm::vec4& bound = cloudBounds_[cloud];
    const float radius = std::sqrt(bound.w);
    const std::size_t before = count;
    add(glm::vec3(bound), glm::vec3(radius, radius / kCloudFlattening, radius));
    if (count > before) patchClouds[static_cast<glm::length_t>(before)] = static_cast<float>(cloud);
  }
  cloudQuads = count;
  // The disc ends where the direction's cosine to the sun falls under 0.9985, about 0.055 radians off.
  add(glm::normalize(environment_.skySunDirection), glm::vec3(0.065f));
  return count;
}

bool Renderer3D::HorizonOnScreen(const glm::mat4& inverseViewProjection, float& left, float& right) const {
  // A far-plane point of the screen unprojects to a homogeneous point linear in the screen's x and y; its
  // ray is level where its height equals the camera's, so at each side edge the horizon is one division.
  const auto horizonAt = [&](float x, float& y) {
    const glm::vec4 base = inverseViewProjection * glm::vec4(x, 0.0f, 1.0f, 1.0f);
    const glm::vec4 perY = inverseViewProjection * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    const float a = base.y - camera_.position.y * base.w;
    const float b = perY.y - camera_.position.y * perY.w;
    if (std::abs(b) < 1e-6f) return false;
    y = -a / b;
    if (!std::isfinite(y) || std::abs(y) > 1e4f) return false;
    // The sky must lie above the line: a ray higher on the screen looks higher.
    const glm::vec4 higher = base + perY * (y + 1.0f);
    return higher.w > 0.0f && higher.y / higher.w > camera_.position.y;
  };
  return horizonAt(-1.0f, left) && horizonAt(1.0f, right);
}

void Renderer3D::DrawParticles(std::vector<ParticleVertex>& vertices, ParticleBlend blend) {
  if (vertices.empty()) return;
  glBlendFunc(GL_SRC_ALPHA, blend == ParticleBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(particleVertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ParticleVertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  ++drawCalls_;
}

void Renderer3D::EndFrame() {
  // Group by pass, then by mesh, keeping submission order inside a group.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.pass != b.pass) return a.pass < b.pass;
    return a.mesh < b.mesh;
  });
  instances_.clear();
  instances_.reserve(items_.size());
  for (const Item& item : items_) instances_.push_back(item.instance);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);

  glViewport(0, 0, viewport_.x, viewport_.y);
  glDisable(GL_BLEND);
  // The backdrop first, with no depth test, and the props over it: a software rasteriser fills a screen
  // of smooth colour far faster without testing each pixel's depth than it would save on the pixels the
  // props cover.
  DrawSky();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise seen from outside in a right-handed frame; the game's frame is
  // left-handed, so on screen their fronts turn clockwise.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  litProgram_.Use();
  SetLighting(litProgram_);
  litProgram_.Set("u_sunDirection", glm::normalize(environment_.sunDirection));
  litProgram_.Set("u_sunColour", environment_.sunColour);
  litProgram_.Set("u_skyAmbient", environment_.skyAmbient);
  litProgram_.Set("u_groundAmbient", environment_.groundAmbient);
  litProgram_.Set("u_fogColour", environment_.skyHorizon);
  litProgram_.Set("u_decal", 0.0f);

  std::size_t cursor = 0, instanceOffset = 0;
  DrawItems(Pass::Opaque, cursor, instanceOffset);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  litProgram_.Use();
  litProgram_.Set("u_decal", 1.0f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  DrawItems(Pass::Shadow, cursor, instanceOffset);
  glDisable(GL_POLYGON_OFFSET_FILL);
  litProgram_.Set("u_decal", 0.0f);
  DrawItems(Pass::Transparent, cursor, instanceOffset);

  glDisable(GL_CULL_FACE);
  particleProgram_.Use();
  SetLighting(particleProgram_);
  DrawParticles(alphaParticles_, ParticleBlend::Alpha);
  DrawParticles(additiveParticles_, ParticleBlend::Additive);

  // Leave the state the UI pass expects.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(0);
  items_.clear();
}

}  // namespace sr
