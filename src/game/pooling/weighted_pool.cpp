/*
 * Binds a group member's weight and pool reference to their file keys.
 */
#include "game/pooling/weighted_pool.h"

#include "platform/scene/field_codecs.h"

void WeightedPool::Reflect(sr::TypeBuilder<WeightedPool>& b) {
  b.Field("weight", &WeightedPool::weight).Field("pool", &WeightedPool::pool);
}
