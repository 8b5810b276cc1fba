/*
 * Fills a grid with one button per look and keeps its labels in step with the player's coins,
 * owned looks and worn looks. Open makes the items if there are none yet, clears the old message
 * and refreshes the labels before showing the screen. A tap goes to Choose, which leaves the
 * decision to RecordsKeeper and then refreshes the labels from the book. Without a keeper the shop
 * still opens, with zero coins, and taps do nothing.
 */
#include "game/records/look_shop.h"

#include "game/records/look_catalogue.h"
#include "game/records/records_keeper.h"
#include "platform/scene/engine.h"
#include "platform/scene/entity.h"
#include "platform/scene/field_codecs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace {

void SetText(sr::Entity& item, const char* child, const std::string& value) {
  if (sr::Entity* part = item.FindChild(child))
    if (auto* text = part->GetComponent<sr::Text>()) text->text = value;
}

}  // namespace

void LookShop::Open() {
  Build();
  if (sr::Text* status = statusText.Get()) status->text = "";
  Refresh();
  if (sr::Entity* shown = screen.Get()) shown->SetActive(true);
}

void LookShop::Close() {
  if (sr::Entity* shown = screen.Get()) shown->SetActive(false);
}

void LookShop::Build() {
  sr::Entity* holder = grid.Get();
  if (!holder || !itemPrefab || !items_.empty()) return;
  const std::vector<Look>& looks = AllLooks();
  for (std::size_t i = 0; i < looks.size(); ++i) {
    const Look& look = looks[i];
    sr::Entity& item = GetEngine().Instantiate(*itemPrefab.asset, holder);
    // Refresh finds the look again by this name, so it has to stay the id.
    item.SetName(look.id);
    if (auto* rect = item.GetComponent<sr::RectTransform>()) {
      const float column = static_cast<float>(i % kColumns) - (kColumns - 1) / 2.0f;
      // Three columns spaced 330 apart give x of -330, 0 and 330; the fourth look starts a row 250
      // lower.
      rect->anchoredPosition = {column * itemSpacing.x, -static_cast<float>(i / kColumns) * itemSpacing.y};
    }
    // Opacity is forced to full, because the trails' colours carry an alpha of 0.9.
    if (sr::Entity* swatch = item.FindChild("Swatch"))
      if (auto* image = swatch->GetComponent<sr::Image>())
        image->color = glm::vec4(glm::vec3(look.colour), 1.0f);
    SetText(item, "Name", look.name);
    // The id is copied into the listener, which outlives this loop.
    if (auto* button = item.GetComponent<sr::Button>())
      button->listeners.push_back([this, id = look.id] { Choose(id); });
    items_.emplace_back(&item);
  }
}

void LookShop::Refresh() {
  const RecordsKeeper* keeper = GetEngine().FindFirst<RecordsKeeper>();
  const RecordsBook* book = keeper ? keeper->Book() : nullptr;
  if (sr::Text* coins = coinsText.Get()) coins->text = "COINS " + std::to_string(book ? book->Coins() : 0);
  for (const sr::Ref<sr::Entity>& ref : items_) {
    sr::Entity* item = ref.Get();
    const Look* look = item ? FindLook(item->Name()) : nullptr;
    if (!look) continue;
    const bool owned = book && book->Owns(look->id);
    const bool worn = book && book->Worn(look->slot) == look->id;
    // Worn is tested first, so that a look both owned and worn reads WORN.
    SetText(*item, "Price", worn ? "WORN" : owned ? "OWNED" : std::to_string(look->price) + " COINS");
  }
}

void LookShop::Choose(const std::string& lookId) {
  RecordsKeeper* keeper = GetEngine().FindFirst<RecordsKeeper>();
  if (!keeper) return;
  const std::string refused = keeper->Choose(lookId);
  if (sr::Text* status = statusText.Get()) {
    const Look* look = FindLook(lookId);
    const RecordsBook* book = keeper->Book();
    // The keeper gives a reason when it refuses; an empty one means the tap took effect, and the
    // book tells whether the look went on or came off.
    status->text = !refused.empty()                                   ? refused
                   : book && look && book->Worn(look->slot) == lookId ? "WEARING " + look->name
                                                                      : "TAKEN OFF";
  }
  Refresh();
}

void LookShop::Reflect(sr::TypeBuilder<LookShop>& b) {
  b.Field("screen", &LookShop::screen)
      .Field("grid", &LookShop::grid)
      .Field("coinsText", &LookShop::coinsText)
      .Field("statusText", &LookShop::statusText)
      .Field("itemPrefab", &LookShop::itemPrefab)
      .Field("itemSpacing", &LookShop::itemSpacing)
      .Method("Open", &LookShop::Open)
      .Method("Close", &LookShop::Close);
}
