/*
 * Holds one process-wide error code, which reading does not clear.
 */
#include "platform/win32/last_error.h"

namespace {

DWORD g_lastError = ERROR_SUCCESS;

}  // namespace

DWORD GetLastError() { return g_lastError; }

void SetLastError(DWORD error) { g_lastError = error; }
