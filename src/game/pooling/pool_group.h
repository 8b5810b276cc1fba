#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/pooling/weighted_pool.h"

// A configuration asset (assets/pools/NAME.json): pools picked at random, uniformly or by weight. The
// member order matters to the weighted pick.
class PoolGroup {
 public:
  static constexpr const char* kAssetFolder = "pools";

  std::string groupTag;
  std::vector<WeightedPool> poolsInGroup;
  int32_t totalWeight = 0;  // run time

  void CalculateTotalWeight();

  static void Reflect(sr::TypeBuilder<PoolGroup>& b);
};
