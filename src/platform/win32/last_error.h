#pragma once
// The calling thread's last-error code, which a failed Win32 or GDI call sets. The process has
// one thread, so one code.

#include "platform/win32/win32_types.h"

DWORD GetLastError();
void SetLastError(DWORD error);
