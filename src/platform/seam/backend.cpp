#include "platform/seam/backend.h"

#include <cstdio>
#include <cstdlib>

#include "support/program_identity.h"

namespace platform {

namespace {

Backend* g_installedBackend = nullptr;

}  // namespace

void InstallBackend(Backend* backend) { g_installedBackend = backend; }

Backend& CurrentBackend() {
  // A program that uses the stand-in without choosing where its window goes is wrong, and running
  // it without a window would hide that: stop at once, loudly.
  if (g_installedBackend == nullptr) {
    std::fputs(QUORVANE_DEMO_NAME ": no backend installed before the window services were used\n", stderr);
    std::abort();
  }
  return *g_installedBackend;
}

void Backend::ReportOutOfMemory(const char* what) {
  std::fprintf(stderr, QUORVANE_DEMO_NAME ": not enough memory for %s\n", what);
}

}  // namespace platform
