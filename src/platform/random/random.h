#pragma once
#include <cstdint>

namespace sr {

// The engine's one seeded generator (PCG32), so headless runs repeat exactly for a given seed.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  // Integer in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // Float in [min, max].
  float Range(float min, float max);
  // Float in [0, 1).
  float Value();
  uint32_t NextU32();

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 0;
};

}  // namespace sr
