#pragma once
// Just enough COM to hand out the drawing factory.

#include "platform/win32_types.h"

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

inline constexpr CLSID CLSID_DirectDrawFactory = {
    0x4FD2A832, 0x86C8, 0x11D0, {0x8F, 0xCA, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};
inline constexpr IID IID_IDirectDrawFactory = {
    0x4FD2A833, 0x86C8, 0x11D0, {0x8F, 0xCA, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0x9D}};

HRESULT CoInitialize(void* reserved);
// Creates an object of the class; the only class known is CLSID_DirectDrawFactory, and the only
// interface it gives is IID_IDirectDrawFactory. The output is null on failure.
HRESULT CoCreateInstance(REFCLSID classId, void* outer, DWORD context, REFIID interfaceId, void** object);
