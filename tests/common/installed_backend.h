#pragma once
// A headless backend installed for the lifetime of the record, for tests and benchmarks that draw
// through the stand-in without a whole headless display. Declare it before the drawing objects
// that use it, so that they are released while it is still installed.

#include "platform/backends/headless_backend.h"
#include "platform/seam/backend.h"

namespace test_common {

struct InstalledHeadlessBackend {
  InstalledHeadlessBackend() { platform::InstallBackend(&backend); }
  ~InstalledHeadlessBackend() { platform::InstallBackend(nullptr); }
  InstalledHeadlessBackend(const InstalledHeadlessBackend&) = delete;
  InstalledHeadlessBackend& operator=(const InstalledHeadlessBackend&) = delete;

  platform::HeadlessBackend backend;
};

}  // namespace test_common
