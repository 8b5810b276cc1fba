/*
 * Shapes the props, the trolley and the rider in code from coloured boxes, cylinders, capsules and
 * spheres. The local build functions return plain MeshData, which the SceneMeshes constructor
 * turns into Mesh objects once, so drawing a frame just looks up a finished mesh. PropMeshBounds
 * runs the same build functions to measure a shape, so its answer follows when a shape is edited.
 * The rider is built once per pose in two parts, body and cap, so that the two can be tinted
 * differently.
 */
#include "render/scene_meshes.h"

#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "render/mesh_builder.h"

namespace sr {

namespace {

constexpr float kGauge = 0.55f;  // half the distance between a rail's two bars
const glm::vec4 kWhite(1.0f);
const glm::vec4 kInk(0.10f, 0.11f, 0.15f, 1.0f);
const glm::vec4 kDarkSteel(0.16f, 0.17f, 0.22f, 1.0f);
const glm::vec3 kX(1.0f, 0.0f, 0.0f), kY(0.0f, 1.0f, 0.0f), kZ(0.0f, 0.0f, 1.0f);

// The wheels, radius 0.2 at height 0.2, touch y = 0. BuildRider relies on these figures: the feet
// at y 0.62 meet the trim's top at 0.60, and the hands close on the handle at y 1.25, z 0.35, so
// change both together.
MeshData BuildTrolley() {
  MeshBuilder b;
  const glm::vec4 trim(0.95f, 0.82f, 0.25f, 1.0f);
  b.AddBox({1.3f, 0.22f, 1.9f}, kWhite, PlaceAt({0.0f, 0.42f, 0.0f}));
  b.AddBox({1.36f, 0.08f, 1.96f}, trim, PlaceAt({0.0f, 0.56f, 0.0f}));
  // The lever post and the handle the rider pumps.
  b.AddCylinder(0.05f, 0.7f, 10, kDarkSteel, PlaceAt({0.0f, 0.9f, 0.35f}));
  b.AddCylinder(0.04f, 0.9f, 10, kDarkSteel,
                glm::rotate(PlaceAt({0.0f, 1.25f, 0.35f}), glm::half_pi<float>(), kZ));
  for (const float x : {-kGauge, kGauge})
    for (const float z : {-0.6f, 0.6f}) {
      // Cylinders stand along y, so a quarter turn about z lays the wheel across the track. The
      // hub shares the matrix and is 0.02 wider, so it shows on both faces.
      const glm::mat4 axle = glm::rotate(PlaceAt({x, 0.2f, z}), glm::half_pi<float>(), kZ);
      b.AddCylinder(0.2f, 0.1f, 16, kDarkSteel, axle);
      b.AddCylinder(0.08f, 0.12f, 10, trim, axle);
    }
  return b.Take();
}

MeshData BuildWall() {
  // A fallback wall for obstacles whose bricks are not in the scene: 4 bricks wide, 6 rows, offset rows.
  MeshBuilder b;
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 4; ++column) {
      // Odd rows shift by half the 0.64 pitch: row 0 has centres from -0.96 to 0.96, row 1 from
      // -0.64 to 1.28. Bricks 0.62 wide leave a joint of 0.02.
      const float x = -0.96f + 0.64f * static_cast<float>(column) + (row % 2 ? 0.32f : 0.0f);
      // A sine of the brick's place varies the shade between 0.8 and 1.0, the same on every build.
      const float shade = 0.9f + 0.1f * std::sin(static_cast<float>(row * 7 + column * 3));
      b.AddBox({0.62f, 0.3f, 0.32f}, glm::vec4(0.86f * shade, 0.36f * shade, 0.24f * shade, 1.0f),
               PlaceAt({x, 0.15f + 0.31f * static_cast<float>(row), 0.0f}));
    }
  return b.Take();
}

// Built about the middle of the can, not its foot: DrawProps adds the hover height.
MeshData BuildNitroCan() {
  MeshBuilder b;
  const glm::vec4 body(0.15f, 0.65f, 1.0f, 1.0f), band(1.0f, 0.9f, 0.3f, 1.0f);
  b.AddCylinder(0.3f, 0.7f, 20, body);
  b.AddCylinder(0.31f, 0.14f, 20, band);
  b.AddCone(0.3f, 0.3f, 20, kWhite, PlaceAt({0.0f, 0.5f, 0.0f}));
  b.AddCylinder(0.08f, 0.12f, 10, kDarkSteel, PlaceAt({0.0f, 0.7f, 0.0f}));
  return b.Take();
}

MeshData BuildChevrons() {
  // Three arrows lying on the rail, pointing down the track.
  MeshBuilder b;
  const glm::vec4 glow(1.0f, 0.85f, 0.2f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    const float z = -1.0f + 1.0f * static_cast<float>(i);
    for (const float side : {-1.0f, 1.0f}) {
      glm::mat4 m = PlaceAt({side * 0.28f, 0.05f, z});
      // The sign of side turns the two arms opposite ways, each about its own centre, so they
      // mirror each other.
      m = glm::rotate(m, side * glm::radians(40.0f), kY);
      b.AddBox({0.16f, 0.06f, 0.75f}, glow, m);
    }
  }
  return b.Take();
}

MeshData BuildFinishArch() {
  MeshBuilder b;
  const float halfWidth = 6.8f, height = 5.0f, square = 0.5f;
  const glm::vec4 post(0.85f, 0.85f, 0.9f, 1.0f), black(0.08f, 0.08f, 0.1f, 1.0f);
  for (const float side : {-halfWidth, halfWidth})
    b.AddBox({0.4f, height, 0.4f}, post, PlaceAt({side, height * 0.5f, 0.0f}));
  // The chequered banner: two rows of squares between the posts.
  const int columns = static_cast<int>(2.0f * halfWidth / square);
  // 13.6 / 0.5 = 27.2 is cut to 27 columns, so the banner runs from x -6.8 to 6.7. The missing 0.1
  // is hidden by the right post, which spans 6.6 to 7.0 and is deeper than the banner.
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < columns; ++column) {
      const float x = -halfWidth + square * (static_cast<float>(column) + 0.5f);
      const float y = height - square * (static_cast<float>(row) + 0.5f);
      b.AddBox({square, square, 0.15f}, (row + column) % 2 ? black : kWhite, PlaceAt({x, y, 0.0f}));
    }
  return b.Take();
}

MeshData BuildBufferStop() {
  MeshBuilder b;
  const glm::vec4 red(0.9f, 0.15f, 0.12f, 1.0f);
  for (const float x : {-kGauge, kGauge})
    b.AddBox({0.12f, 0.8f, 0.12f}, kDarkSteel, PlaceAt({x, 0.4f, 0.0f}));
  // Blocks 0.4 wide at a 0.4 pitch touch, making one striped beam from x -0.8 to 0.8.
  for (int i = 0; i < 4; ++i)
    b.AddBox({0.4f, 0.3f, 0.2f}, i % 2 ? kWhite : red,
             PlaceAt({-0.6f + 0.4f * static_cast<float>(i), 0.75f, 0.0f}));
  return b.Take();
}

// The origin is the board's centre; the posts run from its lower edge at y -1.3 down to -6.
// DrawProps sets the lamps by this board's size, so resize both together.
MeshData BuildWarningSign() {
  // Hot pink, a colour no racer wears, with hazard bands and an exclamation mark; the face toward the
  // oncoming racers is -z.
  MeshBuilder b;
  const glm::vec4 pink(1.0f, 0.1f, 0.68f, 1.0f);
  // The board's face lies at z -0.07; marks 0.02 thick centred on front span -0.10 to -0.08, clear
  // of the face so the surfaces don't fight for depth.
  const float halfWidth = 2.0f, halfHeight = 1.3f, front = -0.09f;
  for (const float x : {-1.5f, 1.5f})
    b.AddBox({0.18f, 6.0f - halfHeight, 0.18f}, kDarkSteel, PlaceAt({x, -(6.0f + halfHeight) * 0.5f, 0.05f}));
  // Larger than the board by 0.1 on each side, so it shows as a dark border.
  b.AddBox({2.0f * halfWidth + 0.2f, 2.0f * halfHeight + 0.2f, 0.1f}, kInk, PlaceAt({0.0f, 0.0f, 0.06f}));
  b.AddBox({2.0f * halfWidth, 2.0f * halfHeight, 0.14f}, pink);
  for (const float y : {-halfHeight + 0.2f, halfHeight - 0.2f})
    for (int i = 0; i < 8; i += 2) {
      // Lower squares centre on -1.75, -0.75, 0.25 and 1.25; the upper band moves half a step, to
      // -1.25 and on to 1.75.
      const float x = -halfWidth + 0.25f + 0.5f * static_cast<float>(i) + (y > 0.0f ? 0.5f : 0.0f);
      b.AddBox({0.5f, 0.4f, 0.02f}, kWhite, PlaceAt({x, y, front}));
    }
  b.AddBox({0.34f, 0.95f, 0.02f}, kWhite, PlaceAt({0.0f, 0.18f, front}));
  b.AddBox({0.34f, 0.3f, 0.02f}, kWhite, PlaceAt({0.0f, -0.55f, front}));
  return b.Take();
}

}  // namespace

// Measures the mesh at its own size; an entity's drawn size is not applied.
MeshBounds PropMeshBounds(MeshKind kind) {
  MeshData mesh;
  switch (kind) {
    case MeshKind::Trolley:
      mesh = BuildTrolley();
      break;
    case MeshKind::Wall:
      mesh = BuildWall();
      break;
    case MeshKind::NitroCan:
      mesh = BuildNitroCan();
      break;
    case MeshKind::Chevrons:
      mesh = BuildChevrons();
      break;
    case MeshKind::FinishArch:
      mesh = BuildFinishArch();
      break;
    case MeshKind::BufferStop:
      mesh = BuildBufferStop();
      break;
    case MeshKind::WarningSign:
      mesh = BuildWarningSign();
      break;
    // Kinds without a case, Brick and Rider among them, leave the mesh without vertices, so the
    // bounds come back as constructed.
    default:
      break;
  }
  MeshBounds bounds;
  for (const Vertex& v : mesh.vertices) {
    // The first vertex seeds both corners, so a shape away from the origin isn't stretched to
    // include it. The flag must be cleared after both lines.
    bounds.min = bounds.empty ? v.position : glm::min(bounds.min, v.position);
    bounds.max = bounds.empty ? v.position : glm::max(bounds.max, v.position);
    bounds.empty = false;
  }
  return bounds;
}

// Scales first, then moves, so the position itself is not scaled.
glm::mat4 PlaceAt(const glm::vec3& at, const glm::vec3& scale) {
  return glm::scale(glm::translate(glm::mat4(1.0f), at), scale);
}

// Carries a mesh built along y about its centre onto the segment's middle and direction. It does
// not stretch: the caller supplies the length.
glm::mat4 AlongSegment(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 axis = b - a;
  const float length = glm::length(axis);
  // A near-zero segment has no direction, and dividing by its length would give NaN, so it keeps
  // the upright pose.
  const glm::quat turn = length > 1e-5f ? glm::quat(kY, axis / length) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::translate(glm::mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(turn);
}

// A pose name not known here gives the plain riding figure, as Rider() does.
MeshData SceneMeshes::BuildRider(std::string_view pose, RiderPart part) {
  MeshBuilder b, cap;
  const float r = 0.07f;
  const auto limb = [&](glm::vec3 from, glm::vec3 to) {
    // One radius extra at each end makes neighbouring limbs overlap at the joint.
    b.AddCapsule(r, glm::length(to - from) + 2.0f * r, 10, kInk, AlongSegment(from, to));
  };
  const bool handsUp = pose == "RaiseHands";
  const bool thrown = pose == "Die";
  const glm::vec3 hip(0.0f, 1.15f, -0.1f), neck(0.0f, 1.85f, 0.05f), head(0.0f, 2.1f, 0.1f);
  const glm::vec3 shoulder = neck + glm::vec3(0.0f, -0.08f, 0.0f);
  limb(hip, neck);
  for (const float side : {-1.0f, 1.0f}) {
    if (thrown) {
      // Limp and spread out, tumbling wherever the fall throws the body.
      const glm::vec3 knee(side * 0.35f, 0.8f, -0.2f), foot(side * 0.55f, 0.45f, -0.1f);
      const glm::vec3 elbow(side * 0.55f, 1.95f, -0.15f), hand(side * 0.85f, 2.15f, -0.05f);
      limb(hip, knee);
      limb(knee, foot);
      limb(shoulder, elbow);
      limb(elbow, hand);
      continue;
    }
    const glm::vec3 knee(side * 0.22f, 0.95f, 0.12f), foot(side * 0.3f, 0.62f, -0.05f);
    limb(hip, knee);
    limb(knee, foot);
    if (handsUp) {
      const glm::vec3 elbow(side * 0.35f, 2.15f, 0.05f), hand(side * 0.45f, 2.55f, 0.1f);
      limb(shoulder, elbow);
      limb(elbow, hand);
    } else {
      // Both hands on the lever handle.
      const glm::vec3 elbow(side * 0.3f, 1.5f, 0.25f), hand(side * 0.3f, 1.25f, 0.35f);
      limb(shoulder, elbow);
      limb(elbow, hand);
    }
  }
  const glm::vec3 skull = thrown ? head + glm::vec3(0.0f, 0.0f, -0.1f) : head;
  b.AddSphere(0.22f, 12, 18, kInk, PlaceAt(skull));
  // A cap in the racer's colour (white here, tinted when drawn) with its peak to the front.
  cap.AddSphere(0.235f, 6, 18, kWhite, PlaceAt(skull + glm::vec3(0.0f, 0.09f, 0.0f), {1.0f, 0.65f, 1.0f}));
  cap.AddBox({0.3f, 0.04f, 0.22f}, kWhite, PlaceAt(skull + glm::vec3(0.0f, 0.09f, 0.2f)));
  // Both parts go through the same lean below, which keeps the cap on the head.
  MeshData figure = part == RiderPart::Cap ? cap.Take() : b.Take();
  // The turn is about the origin at rail height, not the hip, so the head at y 2.1 swings about
  // 0.99 toward -x.
  if (pose == "Teeter") {
    // Leaning out over one bar; the lean reads on its own.
    return MeshBuilder().Append(figure, glm::rotate(glm::mat4(1.0f), glm::radians(28.0f), kZ)).Take();
  }
  if (thrown) {
    // Flung back about the hip.
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), hip) *
                        glm::rotate(glm::mat4(1.0f), -glm::radians(35.0f), kX) *
                        glm::translate(glm::mat4(1.0f), -hip);
    return MeshBuilder().Append(figure, m).Take();
  }
  return figure;
}

// The order of riders_ must match the indices in Rider(): Ride 0, Teeter 1, RaiseHands 2, Die 3.
SceneMeshes::SceneMeshes()
    : trolley_(BuildTrolley()),
      riders_{
          {{Mesh(BuildRider("Ride", RiderPart::Body)), Mesh(BuildRider("Ride", RiderPart::Cap))},
           {Mesh(BuildRider("Teeter", RiderPart::Body)), Mesh(BuildRider("Teeter", RiderPart::Cap))},
           {Mesh(BuildRider("RaiseHands", RiderPart::Body)), Mesh(BuildRider("RaiseHands", RiderPart::Cap))},
           {Mesh(BuildRider("Die", RiderPart::Body)), Mesh(BuildRider("Die", RiderPart::Cap))}}},
      brick_(MeshBuilder().AddBox({0.96f, 0.94f, 0.96f}, kWhite).Data()),  // scaled per brick
      wall_(BuildWall()),
      nitroCan_(BuildNitroCan()),
      chevrons_(BuildChevrons()),
      finishArch_(BuildFinishArch()),
      bufferStop_(BuildBufferStop()),
      warningSign_(BuildWarningSign()) {}

// Unknown names fall back to Ride, so the index stays within 0 to 3. The reference is to a member
// and lives as long as this object.
const Mesh& SceneMeshes::Rider(std::string_view pose, RiderPart part) const {
  const std::size_t i = pose == "Teeter" ? 1 : pose == "RaiseHands" ? 2 : pose == "Die" ? 3 : 0;
  return part == RiderPart::Cap ? riders_[i].cap : riders_[i].body;
}

}  // namespace sr
