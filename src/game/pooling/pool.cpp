/*
 * Resolves the name given to a pool's instances and binds the authored fields to their file keys;
 * the queue and parent stay unbound.
 */
#include "game/pooling/pool.h"

#include "platform/scene/asset_database.h"
#include "platform/scene/field_codecs.h"

std::string Pool::TemplateName() const {
  // An unresolved template still has a name, the one held by the reference itself.
  if (!templatePrefab.asset) return templatePrefab.name;
  const auto& root = templatePrefab.asset->root;
  if (auto it = root.find("name"); it != root.end() && it->is_string()) return it->get<std::string>();
  return templatePrefab.asset->name;
}

void Pool::Reflect(sr::TypeBuilder<Pool>& b) {
  b.Field("template", &Pool::templatePrefab)
      .Field("nameAsTag", &Pool::nameAsTag)
      .Field("poolTag", &Pool::poolTag)
      .Field("autoReturn", &Pool::autoReturn)
      .Field("autoReturnDelay", &Pool::autoReturnDelay);
}
