#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace sr {
class Entity;
}

// The level map: a screen opened from the title screen with a tile for every level (its number, the most
// stars won on it and its best time). The levels up to the one reached are open and a tap plays that level
// as itself; the rest are locked. The tiles are laid out in rows in the order of Tiles(), so another kind of
// race gets onto the map by adding its tile there.
class LevelMap : public sr::Component {
 public:
  // One tile of the map.
  struct Tile {
    std::string name;  // the tile entity's name
    std::string title, stars, detail;
    bool open = false;
    std::function<void()> play;
  };

  static constexpr int kColumns = 4;

  sr::Ref<sr::Entity> screen;
  // Where the tiles go, laid out from its top.
  sr::Ref<sr::Entity> grid;
  sr::PrefabRef tilePrefab;
  glm::vec2 tileSpacing{250.0f, 260.0f};
  glm::vec4 openColor{0.18f, 0.55f, 0.95f, 1.0f};
  glm::vec4 lockedColor{0.25f, 0.27f, 0.36f, 0.9f};

  void Open();
  void Close();
  // The tiles as the map shows them now: one per level of the build.
  std::vector<Tile> Tiles() const;

  static void Reflect(sr::TypeBuilder<LevelMap>& b);

 private:
  void Build();
};
