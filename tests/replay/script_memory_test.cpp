// What reading a script costs in memory: at most twice its file's size and a little more, however
// its passes are shaped, even when a single pass holds the whole file. The program counts the heap
// bytes that are held: it replaces the global operator new and delete.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <ostream>
#include <string>

#include "replay/script.h"
#include "replay/script_reader.h"
#include "scratch_directory.h"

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

namespace {

struct Shape {
  const char* name;
  const char* head;   // the text before the repeated piece
  const char* piece;  // repeated until the file holds about kFileBytes
  const char* tail;
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

constexpr std::size_t kFileBytes = std::size_t{4} << 20;
// What reading holds besides the text and the compact form: the file's buffer, names, messages.
constexpr std::size_t kConstantBytes = std::size_t{256} << 10;

class ScriptMemoryTest : public ::testing::TestWithParam<Shape> {};

TEST_P(ScriptMemoryTest, ReadingHoldsAtMostTwiceTheFile) {
  const Shape& shape = GetParam();
  test_common::ScratchDirectory scratch("script_memory_test");
  ASSERT_FALSE(scratch.Path().empty());
  const std::string path = scratch.PathOf("input");
  std::size_t size = 0;
  {
    std::ofstream file(path, std::ios::binary);
    file << shape.head;
    size += std::string(shape.head).size() + std::string(shape.tail).size();
    const std::string piece = shape.piece;
    for (; size + piece.size() <= kFileBytes; size += piece.size()) file << piece;
    file << shape.tail;
  }
  replay::Script script;
  replay::ScriptReader reader(&script);
  std::string error;
  const std::size_t before = g_held;
  g_mostHeld = g_held;
  ASSERT_TRUE(reader.Read(path, &error)) << error;
  const std::size_t most = g_mostHeld - before;
  RecordProperty("most_held_per_file_byte",
                 std::to_string(static_cast<double>(most) / static_cast<double>(size)));
  EXPECT_LE(most, 2 * size + kConstantBytes) << "reading " << size << " bytes held " << most;
  EXPECT_GT(script.Passes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ScriptMemoryTest,
    ::testing::Values(Shape{"OnePassOfEvents", "+up", ";+up", "\n"},
                      Shape{"OnePassOfReadings",
                            "quorvane3-recording 1 size:800x600 at:0,0 depth:8 clock:1000000\nstart@1\n@1",
                            ",1", "\n"},
                      Shape{"OnePassOfResizes", "size:1x1", ";size:1x1", "\n"},
                      Shape{"PassesOfOneEvent", "", "+up\n-up\n", ""}, Shape{"EqualPasses", "", ".\n", ""}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
