/*
 * Draws one fixed frame: a 3D race scene, then a HUD over it. The constructor builds the track and
 * one sleeper mesh, and Draw places these and the shared prop meshes by code, with nothing
 * simulated. TrackHeight is the common reference: rails, bed, sleepers, racers, wall and pickup
 * all take their height from it, so a change to the hills moves them together. The world pass must
 * end before the UI pass begins. Only the sparks and dust depend on `time`, so a fixed time and
 * viewport repeat the same scene.
 */
#include "render/test_card.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <glm/ext/matrix_transform.hpp>
#include <vector>

#include "render/font.h"
#include "render/mesh_builder.h"
#include "render/renderer_2d.h"
#include "render/renderer_3d.h"

namespace sr {

namespace {

constexpr std::array<float, 3> kRailX = {-4.0f, 0.0f, 4.0f};
constexpr float kGauge = 0.55f;  // half the distance between a rail's two bars
constexpr float kTrackLength = 160.0f;

// Gentle hills so slopes show; the three rails share the profile.
float TrackHeight(float z) {
  // The ramp factor keeps the track flat at 0.6 up to z = 10 and lets the hills reach full height
  // at z = 40. At z = 25 the factor is 0.5 and the sine about 0.77, giving a height of about 1.14.
  return 0.6f + 1.4f * std::sin(z * 0.035f) * std::min(std::max(z - 10.0f, 0.0f) / 30.0f, 1.0f);
}

Mesh BuildTrack() {
  MeshBuilder builder;
  const glm::vec4 steel(0.78f, 0.80f, 0.86f, 1.0f), bed(0.63f, 0.55f, 0.47f, 1.0f);
  // A rail bar's profile: a rounded-off head on a thinner web, listed counter-clockwise.
  const std::array<glm::vec2, 8> profile = {{{-0.06f, 0.0f},
                                             {0.06f, 0.0f},
                                             {0.06f, 0.05f},
                                             {0.04f, 0.07f},
                                             {0.07f, 0.10f},
                                             {0.07f, 0.16f},
                                             {-0.07f, 0.16f},
                                             {-0.07f, 0.10f}}};
  for (const float x : kRailX) {
    for (const float side : {-kGauge, kGauge}) {
      std::vector<glm::vec3> path;
      // A point every 2 units lets the straight pieces follow the curve of the hills.
      for (float z = -10.0f; z <= kTrackLength; z += 2.0f)
        path.push_back({x + side, TrackHeight(z) + 0.12f, z});
      builder.AddExtrusion(path, profile, false, true, steel);
    }
    // The ballast bed follows the rail in short slabs.
    for (float z = -10.0f; z < kTrackLength; z += 4.0f) {
      // The slab is centred on z + 2, so its height is sampled there, while its slope comes from
      // both ends of its 4-unit stretch.
      const float y = TrackHeight(z + 2.0f);
      const float slope = std::atan2(TrackHeight(z + 4.0f) - TrackHeight(z), 4.0f);
      // Slabs are 4.05 long but spaced 4 apart, and the small overlap covers the joints. The angle
      // is negated because a positive turn about +x dips the +z end, while a rising track needs
      // that end lifted. The rotation applies after the placement in the matrix, so each slab
      // turns about its own centre.
      builder.AddBox({1.9f, 0.3f, 4.05f}, bed,
                     glm::rotate(PlaceAt({x, y - 0.12f, z + 2.0f}), -slope, glm::vec3(1.0f, 0.0f, 0.0f)));
    }
  }
  return Mesh(builder.Data());
}

}  // namespace

TestCard::TestCard()
    : track_(BuildTrack()),
      sleeper_(MeshBuilder().AddBox({1.8f, 0.12f, 0.32f}, glm::vec4(0.55f, 0.36f, 0.22f, 1.0f)).Data()) {}

void TestCard::Draw(Renderer3D& world, Renderer2D& ui, const Font& font, glm::ivec2 viewport,
                    float time) const {
  Camera camera;
  // A zero height is raised to 1 so that the division stays finite.
  camera.aspect = static_cast<float>(viewport.x) / static_cast<float>(std::max(viewport.y, 1));
  camera.verticalFovDegrees = 58.0f;
  camera.position = {1.0f, 5.6f, -8.0f};
  camera.LookAt({0.3f, 1.0f, 10.0f});

  world.BeginFrame(camera, viewport);
  world.DrawGround(0.0f, {0.46f, 0.80f, 0.36f, 1.0f});
  world.Draw(track_, glm::mat4(1.0f));
  // One mesh serves all the sleepers, at the cost of a draw call for each: 155 per rail, 465 in
  // total.
  for (const float x : kRailX)
    for (float z = -10.0f; z < kTrackLength; z += 1.1f)
      world.Draw(sleeper_, PlaceAt({x, TrackHeight(z) + 0.05f, z}));

  // The player on the middle rail, two rivals ahead on the sides.
  struct Racer {
    float x, z;
    glm::vec4 paint;
  };
  const std::array<Racer, 3> racers = {{{0.0f, 0.0f, {1.0f, 0.32f, 0.22f, 1.0f}},
                                        {-4.0f, 9.0f, {0.25f, 0.55f, 1.0f, 1.0f}},
                                        {4.0f, 15.0f, {0.62f, 0.36f, 0.95f, 1.0f}}}};
  for (const Racer& racer : racers) {
    // The 0.12 lift matches the one given to the rail bars in BuildTrack, so the two should change
    // together.
    const glm::vec3 at(racer.x, TrackHeight(racer.z) + 0.12f, racer.z);
    world.Draw(meshes_.Trolley(), PlaceAt(at), racer.paint);
    world.Draw(meshes_.Rider("Ride"), PlaceAt(at));
    world.Draw(meshes_.Rider("Ride", SceneMeshes::RiderPart::Cap), PlaceAt(at), racer.paint);
    world.DrawShadow(at + glm::vec3(0.0f, 0.12f, 0.0f), 1.3f, 0.5f);
  }

  // A brick wall across the middle rail.
  const float wallZ = 24.0f;
  world.Draw(meshes_.Wall(), PlaceAt({0.0f, TrackHeight(wallZ) + 0.2f, wallZ}));

  // A nitro pickup on the left rail with a glow.
  const glm::vec3 pickup(-4.0f, TrackHeight(30.0f) + 1.0f, 30.0f);
  world.Draw(meshes_.NitroCan(), PlaceAt(pickup));
  world.DrawShadow({pickup.x, TrackHeight(30.0f) + 0.25f, pickup.z}, 0.6f, 0.35f);
  world.DrawParticle(pickup, 2.2f, {0.3f, 0.9f, 1.0f, 0.55f}, ParticleBlend::Additive);

  // Sparks from the player's wheels and a little dust.
  for (int i = 0; i < 24; ++i) {
    // Each spark loops through t from 0 to 1 about every 0.6 seconds, and the 0.137 step staggers
    // them. At time 0, spark 10 has 1.37, which wraps to 0.37. Time should not be negative, since
    // fmod would then return a negative t.
    const float t = std::fmod(time * 1.7f + static_cast<float>(i) * 0.137f, 1.0f);
    // Odd sparks start at the right-hand bar, even ones at the left.
    const float side = i % 2 ? kGauge : -kGauge;
    // The path is an arc: height starts at 0.7, peaks at 0.9 when t is 0.5 and falls back, while z
    // runs from -0.9 to -3.3 behind the player.
    const glm::vec3 spark(side + 0.25f * std::sin(static_cast<float>(i) * 2.1f) * t,
                          0.7f + 0.8f * t * (1.0f - t), -0.9f - 2.4f * t);
    world.DrawParticle(spark, 0.22f * (1.0f - t) + 0.04f, {1.0f, 0.7f, 0.25f, 1.0f - t},
                       ParticleBlend::Additive);
    if (i % 3 == 0)
      world.DrawParticle(spark + glm::vec3(0.0f, -0.3f, -0.5f), 0.6f + t,
                         {0.85f, 0.78f, 0.66f, 0.35f * (1.0f - t)});
  }
  world.EndFrame();

  // HUD, laid out for a portrait phone: everything scales with the drawable's width.
  const float w = static_cast<float>(viewport.x), h = static_cast<float>(viewport.y);
  // Sizes below are written for a 540-pixel-wide screen: a 1080-pixel drawable gives a unit of 2.
  // UI y grows upwards, so items at the top are measured down from h.
  const float unit = w / 540.0f;
  ui.Begin(viewport);

  const ScreenRect bar{{40.0f * unit, h - 78.0f * unit}, {w - 80.0f * unit, 26.0f * unit}};
  // The backing sticks out 4 units on each side, so the size grows by 8 and the corner radius by 4
  // to stay concentric with the bar.
  ui.DrawRect({bar.position - glm::vec2(4.0f * unit), bar.size + glm::vec2(8.0f * unit)},
              {0.08f, 0.1f, 0.2f, 0.55f}, 17.0f * unit);
  ui.DrawGradientRect(bar, {1.0f, 1.0f, 1.0f, 0.9f}, {0.8f, 0.85f, 0.92f, 0.9f}, 13.0f * unit);
  ui.DrawFilledRect(bar, 0.62f, BarOrigin::Left, {1.0f, 0.78f, 0.1f, 1.0f}, 13.0f * unit);
  // The marker is 18 units wide and shifted back by 9 to centre it on the end of the fill. Its
  // 0.62 has to match the fraction given to DrawFilledRect.
  ui.DrawRect({{bar.position.x + bar.size.x * 0.62f - 9.0f * unit, bar.position.y - 6.0f * unit},
               {18.0f * unit, bar.size.y + 12.0f * unit}},
              {1.0f, 0.32f, 0.22f, 1.0f}, 9.0f * unit);

  TextStyle title;
  title.size = 30.0f * unit;
  title.face = FontFace::Bold;
  title.align = TextAlign::Centre;
  title.baseline = TextBaseline::Top;
  title.outlineWidth = 3.0f * unit;
  title.outlineColour = {0.08f, 0.1f, 0.22f, 1.0f};
  title.shadowOffset = {0.0f, -3.0f * unit};
  ui.DrawText(font, "LEVEL 3", {w * 0.5f, h - 92.0f * unit}, title);

  TextStyle place = title;
  place.size = 64.0f * unit;
  place.align = TextAlign::Left;
  place.colour = {1.0f, 0.85f, 0.2f, 1.0f};
  place.outlineWidth = 4.0f * unit;
  ui.DrawText(font, "1st", {28.0f * unit, h - 140.0f * unit}, place);

  char speed[32];
  std::snprintf(speed, sizeof speed, "%d km/h", 86);
  // Copied from the title rather than from the place style, so it does not pick up the yellow.
  TextStyle speedStyle = title;
  speedStyle.align = TextAlign::Right;
  speedStyle.size = 28.0f * unit;
  ui.DrawText(font, speed, {w - 28.0f * unit, h - 146.0f * unit}, speedStyle);

  // Nitro meter and prompt at the bottom, where a thumb does not cover the track.
  const ScreenRect nitro{{w * 0.5f - 150.0f * unit, 70.0f * unit}, {300.0f * unit, 34.0f * unit}};
  ui.DrawRect({nitro.position - glm::vec2(5.0f * unit), nitro.size + glm::vec2(10.0f * unit)},
              {0.08f, 0.1f, 0.2f, 0.6f}, 22.0f * unit);
  ui.DrawFilledRect(nitro, 0.8f, BarOrigin::Left, {0.2f, 0.85f, 1.0f, 1.0f}, 17.0f * unit);
  TextStyle prompt = title;
  prompt.size = 26.0f * unit;
  // With a bottom baseline the text grows upwards from 124, clear of the meter's backing, which
  // ends at 109.
  prompt.baseline = TextBaseline::Bottom;
  ui.DrawText(font, "Swipe to dodge, tap for <color=#37E0FF>NITRO</color>!", {w * 0.5f, 124.0f * unit},
              prompt);
  ui.End();
}

}  // namespace sr
