#include "platform/backends/backend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

Backend* g_installedBackend = nullptr;

}  // namespace

void InstallBackend(Backend* backend) { g_installedBackend = backend; }

Backend& CurrentBackend() {
  // A program that uses the stand-in without choosing where its window goes is wrong, and running
  // it without a window would hide that: stop at once, loudly.
  if (g_installedBackend == nullptr) {
    std::fputs("quorvane3: no backend installed before the window services were used\n", stderr);
    std::abort();
  }
  return *g_installedBackend;
}

}  // namespace platform
