/*
 * Reports a broken invariant on stderr, flushing before the abort because abort need not flush
 * streams.
 */
#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace sr {

void AssertFailed(const char* condition, const char* message, const char* file, int line) {
  std::fprintf(stderr, "stickrail: %s:%d: broken invariant (%s): %s\n", file, line, condition, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace sr
