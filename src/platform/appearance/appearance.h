#pragma once
#include <glm/glm.hpp>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {

// The shapes the renderer knows how to build. A racer is drawn from its parts (the trolley, the rider and
// the nitro flame, on child entities of its own) wherever their bodies are; None marks something with a
// body that is deliberately not seen, such as a trigger volume. A WarningSign is the flashing board high over
// a rail end: 4 wide and 2.6 high at size 1, centred on its entity, on posts reaching 6 below it.
enum class MeshKind {
  None,
  Racer,
  Trolley,
  Rider,
  NitroJet,
  Brick,
  Wall,
  NitroCan,
  Chevrons,
  FinishArch,
  BufferStop,
  WarningSign
};
// Where a mesh's size comes from: its own `size`, or the entity's box collider (so that the bricks of a
// wall stand closed whatever their collider says).
enum class SizeSource { Fixed, Collider };

// What an entity looks like: the mesh, its paint and its size. The renderer draws entities by this alone,
// so renaming or retagging an entity never changes what is on screen.
class Appearance : public Component {
 public:
  MeshKind mesh = MeshKind::None;
  // Multiplies the mesh's own colours: white keeps them. A racer's paint tints its trolley and the rider's
  // cap.
  glm::vec4 paint{1.0f};
  // A racer's cap in a paint of its own; with alpha 0 it wears the racer's paint.
  glm::vec4 capPaint{0.0f};
  // A racer's trail, a ribbon behind its trolley while it rides; none with alpha 0.
  glm::vec4 trailPaint{0.0f};
  SizeSource sizeSource = SizeSource::Fixed;
  // The mesh's scale when it is fixed, and when the collider is to give it but there is no box collider.
  glm::vec3 size{1.0f};
  // Set in play, never by a scene: the entity (for a racer, with its parts) is not drawn at all.
  bool hidden = false;

  // The scale the mesh is drawn at.
  glm::vec3 DrawnSize() const;

  static void Reflect(TypeBuilder<Appearance>& b);
};

}  // namespace sr

SR_ENUM_NAMES(sr::MeshKind, "None", "Racer", "Trolley", "Rider", "NitroJet", "Brick", "Wall", "NitroCan",
              "Chevrons", "FinishArch", "BufferStop", "WarningSign")
SR_ENUM_NAMES(sr::SizeSource, "Fixed", "Collider")
