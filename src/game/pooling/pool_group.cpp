#include "game/pooling/pool_group.h"

#include "platform/scene/field_codecs.h"

void PoolGroup::CalculateTotalWeight() {
  // Wraps like the 32-bit sum it is rather than overflowing into undefined behaviour.
  uint32_t sum = 0;
  for (const auto& member : poolsInGroup) sum += static_cast<uint32_t>(member.weight);
  totalWeight = static_cast<int32_t>(sum);
}

void PoolGroup::Reflect(sr::TypeBuilder<PoolGroup>& b) {
  b.Field("groupTag", &PoolGroup::groupTag).Field("poolsInGroup", &PoolGroup::poolsInGroup);
}
