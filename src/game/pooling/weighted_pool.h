#pragma once
#include <cstdint>

#include "game/pooling/pool.h"

// A member of a pool group with its share in the weighted pick.
struct WeightedPool {
  int32_t weight = 0;
  sr::AssetRef<Pool> pool;

  static void Reflect(sr::TypeBuilder<WeightedPool>& b);
};
