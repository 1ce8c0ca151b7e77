/*
 * Hands every caller one object, so switches persist until reassigned.
 */
#include "platform/win32/fault_injection.h"

namespace platform {

Faults& InjectedFaults() {
  static Faults faults;
  return faults;
}

}  // namespace platform
