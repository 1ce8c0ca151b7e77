/*
 * Keeps one process-wide initialised flag and builds a new factory on each successful creation
 * request, which does not consult that flag.
 */
#include "platform/com/com.h"

#include <new>

#include "platform/directdraw/direct_draw.h"
#include "platform/win32/fault_injection.h"

HRESULT CoInitialize(void*) {
  static bool initialised = false;
  // S_FALSE still counts as success, so repeated calls pass a SUCCEEDED test.
  if (initialised) return S_FALSE;
  initialised = true;
  return S_OK;
}

HRESULT CoCreateInstance(REFCLSID classId, void* outer, DWORD, REFIID interfaceId, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // An injected fault takes precedence over the class, aggregation and interface checks, with the
  // output already nulled.
  if (const HRESULT fault = platform::InjectedFaults().coCreateInstance; fault != S_OK) return fault;
  if (!(classId == CLSID_DirectDrawFactory)) return REGDB_E_CLASSNOTREG;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (!(interfaceId == IID_IDirectDrawFactory)) return E_NOINTERFACE;
  // With nothrow, a failed allocation gives null and becomes an HRESULT instead of an exception.
  auto* factory = new (std::nothrow) IDirectDrawFactory;
  if (factory == nullptr) return E_OUTOFMEMORY;
  *object = factory;
  return S_OK;
}
