/*
 * Joins a program's name and the version with one space.
 */
#include "support/program_identity.h"

namespace support {

std::string VersionLine(const char* program) { return std::string(program) + " " + QUORVANE_VERSION; }

}  // namespace support
