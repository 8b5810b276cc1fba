/*
 * Orders a rail's gaps by sorting their indices, leaving the gaps themselves in place; identical
 * ones keep their listed order.
 */
#include "game/levels/layout.h"

#include <algorithm>

namespace sr {

std::vector<size_t> Layout::Rail::GapOrder() const {
  std::vector<size_t> order(gaps.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return gaps[a].z < gaps[b].z || (gaps[a].z == gaps[b].z && gaps[a].length < gaps[b].length);
  });
  return order;
}

}  // namespace sr
