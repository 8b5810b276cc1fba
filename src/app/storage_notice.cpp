/*
 * Builds the notice as three nested entities: a full-screen canvas root, a translucent pill at its
 * foot and the text filling that pill. Only the root is put in the persistent scene by name; the
 * others hang from it by parent.
 */
#include "app/storage_notice.h"

#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sr {

Entity& StorageNotice::Show(Engine& engine) {
  Entity& root = engine.CreateEntity("StorageNotice", nullptr, &engine.PersistentScene());
  root.AddComponent<Canvas>()->sortingOrder = 100;
  RectTransform* screen = root.AddComponent<RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta make the rectangle exactly its parent's
  // size.
  screen->anchorMin = {0.0f, 0.0f};
  screen->anchorMax = {1.0f, 1.0f};
  screen->sizeDelta = {0.0f, 0.0f};

  // At the foot of the screen: the title's button and the race's trolleys stay clear of it.
  Entity& pill = engine.CreateEntity("Pill", &root);
  RectTransform* place = pill.AddComponent<RectTransform>();
  // Both anchors and the pivot sit at bottom centre, so the offset of 40 lifts the pill's lower
  // edge: it covers heights 40 to 170.
  place->anchorMin = place->anchorMax = {0.5f, 0.0f};
  place->pivot = {0.5f, 0.0f};
  place->anchoredPosition = {0.0f, 40.0f};
  place->sizeDelta = {980.0f, 130.0f};
  Image* backing = pill.AddComponent<Image>();
  backing->color = {0.05f, 0.08f, 0.2f, 0.75f};
  backing->sprite = "rounded";

  Entity& line = engine.CreateEntity("Text", &pill);
  RectTransform* fill = line.AddComponent<RectTransform>();
  fill->anchorMin = {0.0f, 0.0f};
  fill->anchorMax = {1.0f, 1.0f};
  fill->sizeDelta = {0.0f, 0.0f};
  Text* text = line.AddComponent<Text>();
  text->text = kText;
  text->fontSize = 40.0f;
  text->color = {1.0f, 0.86f, 0.35f, 1.0f};
  return root;
}

}  // namespace sr
