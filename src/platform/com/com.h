#pragma once
// Just enough COM to hand out the drawing factory.

#include "platform/win32/win32_types.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

HRESULT CoInitialize(void* reserved);
// Creates an object of the class; the only class known is CLSID_DirectDrawFactory, and the only
// interface it gives is IID_IDirectDrawFactory. The output is null on failure.
HRESULT CoCreateInstance(REFCLSID classId, void* outer, DWORD context, REFIID interfaceId, void** object);
