#pragma once

// SR_ASSERT(condition, "what must hold"): an invariant of the code, not a check of outside input (files and
// the command line get load errors and Status results). Checked when STICKRAIL_ASSERTS is defined (the
// debug, asan and fuzz presets); a failure names the condition and the place and aborts, so the sanitizers
// and the fuzzers stop right there. The optimised build compiles the check away.
namespace sr {
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);
}

#if defined(STICKRAIL_ASSERTS)
#define SR_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::sr::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
#define SR_ASSERT(condition, message) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
