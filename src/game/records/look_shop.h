#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"

namespace sr {
class Entity;
}

// The shop: a screen opened from the title screen that shows every look (a swatch of its colour, its name
// and price, or that it is owned or worn) with the coins to spend. A tap on a look buys it when the coins pay
// for it and puts it on; a look owned is put on or taken off; too few coins are refused and said so. Coins
// are only earned in races, never bought.
class LookShop : public sr::Component {
 public:
  static constexpr int kColumns = 3;

  sr::Ref<sr::Entity> screen;
  sr::Ref<sr::Entity> grid;
  sr::Ref<sr::Text> coinsText;
  sr::Ref<sr::Text> statusText;
  sr::PrefabRef itemPrefab;
  glm::vec2 itemSpacing{330.0f, 250.0f};

  void Open();
  void Close();

  static void Reflect(sr::TypeBuilder<LookShop>& b);

 private:
  void Build();
  void Refresh();
  void Choose(const std::string& lookId);

  std::vector<sr::Ref<sr::Entity>> items_;
};
