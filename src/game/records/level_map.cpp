/*
 * Builds one button per level out of the records and the reached level, and shows or hides the
 * screen that holds them. Tiles gathers everything a tile says and does as plain data; Build turns
 * that into prefab copies, places them and hooks up the taps. Open calls Build each time, but
 * copies already in the grid are kept and not made again.
 */
#include "game/records/level_map.h"

#include "game/core/level_manager.h"
#include "game/core/stored_level.h"
#include "game/records/record_text.h"
#include "game/records/records_keeper.h"
#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

std::vector<LevelMap::Tile> LevelMap::Tiles() const {
  sr::Engine& engine = GetEngine();
  // One build scene is left out of the count and the rest are taken as levels from 1 on, so three
  // scenes give levels 1 and 2.
  const int count = engine.SceneCountInBuild() - 1;
  const int reached = ReachedLevel(engine.Prefs(), count);
  const RecordsKeeper* keeper = engine.FindFirst<RecordsKeeper>();
  const RecordsBook* book = keeper ? keeper->Book() : nullptr;
  std::vector<Tile> tiles;
  for (int level = 1; level <= count; ++level) {
    const LevelRecord* record = book ? book->Find(level) : nullptr;
    // A record without a win counts as no result: an open tile then shows three unlit stars and no
    // time.
    const bool won = record && record->wins > 0;
    Tile tile;
    tile.name = "Level" + std::to_string(level);
    tile.title = std::to_string(level);
    tile.open = level <= reached;
    tile.stars = tile.open ? record_text::Stars(won ? record->stars : 0) : "";
    tile.detail = !tile.open ? "LOCKED" : won ? record_text::Seconds(record->bestTime) : "";
    // The level is captured by value because the loop variable is gone when the tap comes; the
    // engine is only referenced.
    tile.play = [&engine, level] { LevelManager::PlayChosenLevel(engine, level); };
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

void LevelMap::Open() {
  Build();
  if (sr::Entity* shown = screen.Get()) shown->SetActive(true);
}

void LevelMap::Close() {
  if (sr::Entity* shown = screen.Get()) shown->SetActive(false);
}

void LevelMap::Build() {
  sr::Entity* holder = grid.Get();
  // Once per level scene: nothing a tile says changes while the title screen shows.
  if (!holder || !tilePrefab || !holder->Children().empty()) return;
  const std::vector<Tile> tiles = Tiles();
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Tile& tile = tiles[i];
    sr::Entity& made = GetEngine().Instantiate(*tilePrefab.asset, holder);
    made.SetName(tile.name);
    if (auto* rect = made.GetComponent<sr::RectTransform>()) {
      // Columns are centred on the grid: with four of them and a spacing of 250, x runs -375,
      // -125, 125, 375. The fifth tile starts the next row, 260 lower.
      const float column = static_cast<float>(i % kColumns) - (kColumns - 1) / 2.0f;
      const float row = static_cast<float>(i / kColumns);
      rect->anchoredPosition = {column * tileSpacing.x, -row * tileSpacing.y};
    }
    if (auto* image = made.GetComponent<sr::Image>()) image->color = tile.open ? openColor : lockedColor;
    const struct {
      const char* child;
      const std::string& text;
    } texts[] = {{"Number", tile.title}, {"Stars", tile.stars}, {"Detail", tile.detail}};
    for (const auto& t : texts)
      if (sr::Entity* child = made.FindChild(t.child))
        if (auto* text = child->GetComponent<sr::Text>()) text->text = t.text;
    if (auto* button = made.GetComponent<sr::Button>()) {
      button->interactable = tile.open;
      if (tile.open) button->listeners.push_back(tile.play);
    }
  }
}

void LevelMap::Reflect(sr::TypeBuilder<LevelMap>& b) {
  b.Field("screen", &LevelMap::screen)
      .Field("grid", &LevelMap::grid)
      .Field("tilePrefab", &LevelMap::tilePrefab)
      .Field("tileSpacing", &LevelMap::tileSpacing)
      .Field("openColor", &LevelMap::openColor)
      .Field("lockedColor", &LevelMap::lockedColor)
      .Method("Open", &LevelMap::Open)
      .Method("Close", &LevelMap::Close);
}
