#pragma once
// A diagnostic log file: opening it creates the file when it is missing and never truncates it.
// The record holds the descriptor for the rest of the process; nothing writes to it or closes it.

#include <cstdint>

struct LogFile {
  // Opens the file for writing only, creating it as an ordinary writable file when it is missing,
  // appending when append is set. The descriptor is -1 when the file cannot be opened, and also
  // when the name is something other than a regular file (a FIFO, a device, a directory, a
  // symbolic link, which is never followed), which is refused without waiting on it and with one
  // line on stderr naming it.
  LogFile(const char* fileName, bool append);

  std::int32_t descriptor;
};
