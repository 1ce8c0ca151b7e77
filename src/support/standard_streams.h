#pragma once
// The standard input, output and error of the programs.

namespace support {

// Makes sure that descriptors 0, 1 and 2 are taken before the program opens a file of its own:
// the lowest free descriptor goes to the next file opened, so a program started with stdout or
// stderr closed would otherwise write its output or its messages into that file (its log, a
// picture). A closed one is filled with a descriptor that can neither be read nor written, so
// that using it still fails with EBADF, as it did while it was closed: output that a closed stdout
// cannot take is still found out and reported. Call it first thing in main.
void ReserveStandardDescriptors();

// Flushes stdout. False, with one line "<program>: cannot write to standard output: <reason>" on
// stderr, when any of what was printed could not be written (a full disk, a closed pipe, a
// closed stdout).
bool FlushStandardOutput(const char* program);

}  // namespace support
