#pragma once
// Counts heap allocations in the benchmark binary: allocation_counter.cpp replaces the global
// operator new and delete. Counting is off until a benchmark turns it on for the frames it measures.
#include <cstddef>
#include <cstdint>

namespace bench {

void StartCountingAllocations();
// Stops counting and returns the allocations made since the start.
std::uint64_t StopCountingAllocations();
// While counting, print a backtrace of each allocation to stderr (finding the culprits).
void SetAllocationBacktraces(bool on);

}  // namespace bench
