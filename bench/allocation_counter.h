#pragma once
// Counts the heap allocations of a benchmark program, so that each benchmark can report how many
// one iteration makes. Linking allocation_counter.cpp replaces the global operator new.

#include <benchmark/benchmark.h>

#include <cstdint>

std::uint64_t AllocationCount();

// Reports the allocations since `before`, averaged over the iterations, as the named counter.
void ReportAllocations(benchmark::State& state, std::uint64_t before, const char* counter);
