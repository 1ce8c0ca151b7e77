#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

// Kept out of line, so that the compiler does not pair the malloc inside with a delete elsewhere.
[[gnu::noinline]] void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// The stand-in makes its drawing objects with the nothrow form. The standard library's own
// nothrow form calls the one above, but a sanitizer build brings its own, which would then hand
// out blocks that the delete below frees with free(): so it is replaced as well.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }

std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void ReportAllocations(benchmark::State& state, std::uint64_t before, const char* counter) {
  state.counters[counter] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
