#include "platform/backend.h"

#include "platform/headless_backend.h"

namespace platform {

namespace {

Backend* g_installedBackend = nullptr;

// Serves until the process installs its own backend, so that the services work in tests and tools
// that never install one.
HeadlessBackend& DefaultBackend() {
  static HeadlessBackend backend;
  return backend;
}

}  // namespace

void InstallBackend(Backend* backend) { g_installedBackend = backend; }

Backend& CurrentBackend() { return g_installedBackend != nullptr ? *g_installedBackend : DefaultBackend(); }

}  // namespace platform
