#pragma once
// The heap's high-water mark, for tests of what an operation holds at most: a program that links
// heap_peak.cpp has the global operator new and delete replaced by ones that count the bytes held.
// One test program at a time may link it, since it replaces the operators for the whole program.

#include <cstddef>

namespace test {

class HeapPeak {
 public:
  // Starts a measure at the bytes held now.
  HeapPeak();
  // The most bytes held at once since the start, beyond those held at the start.
  std::size_t MostAbove() const;

 private:
  std::size_t start_;
};

}  // namespace test
