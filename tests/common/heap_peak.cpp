/*
 * Counts the bytes held through the replaced operators new and delete. Take adds a block's size to
 * g_held and raises g_mostHeld when passed, and Give subtracts the size it finds in the block's
 * header. The counters are shared, so a new HeapPeak restarts the mark for an older one too.
 */
#include "heap_peak.h"

#include <cstdlib>
#include <new>

namespace {

// Each block carries its size before it, so that delete knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::size_t g_held = 0;
std::size_t g_mostHeld = 0;

void* Take(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(block) = size;
  g_held += size;
  if (g_held > g_mostHeld) g_mostHeld = g_held;
  // The header is as wide as the strictest fundamental alignment, so the address handed out stays
  // as aligned as malloc's.
  return block + kHeader;
}

void Give(void* pointer) {
  if (pointer == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - kHeader;
  g_held -= *reinterpret_cast<std::size_t*>(block);
  std::free(block);
}

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  if (void* block = Take(size)) return block;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Take(size); }
[[gnu::noinline]] void operator delete(void* pointer) noexcept { Give(pointer); }
[[gnu::noinline]] void operator delete(void* pointer, std::size_t) noexcept { Give(pointer); }
[[gnu::noinline]] void operator delete(void* pointer, const std::nothrow_t&) noexcept { Give(pointer); }

namespace test {

HeapPeak::HeapPeak() : start_(g_held) { g_mostHeld = g_held; }

// With 1000 bytes held at the start and a peak of 1500, this gives 500, even after the blocks are
// freed.
std::size_t HeapPeak::MostAbove() const { return g_mostHeld - start_; }

}  // namespace test
