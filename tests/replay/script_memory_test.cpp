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

#include "heap_peak.h"
#include "replay/script.h"
#include "replay/script_reader.h"
#include "scratch_directory.h"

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
  const test::HeapPeak peak;
  ASSERT_TRUE(reader.Read(path, &error)) << error;
  const std::size_t most = peak.MostAbove();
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
