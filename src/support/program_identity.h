#pragma once
// The names of the project's programs, which begin every line they write on stderr, and the
// version that --version prints after the name.

#include <string>

// Literals, so that the usage and help texts can be put together with them where they are written.
#define QUORVANE_DEMO_NAME "quorvane3"
#define QUORVANE_CAPTURE_NAME "quorvane3-capture"

namespace support {

// "<program> <version>", as --version prints it (without the newline).
std::string VersionLine(const char* program);

}  // namespace support
