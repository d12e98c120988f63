// Fault injection: making chosen emulated calls fail.
//
// A faulted call does nothing and reports the failure the real function
// reports: registry functions return an error code (default
// ERROR_FILE_NOT_FOUND for open/query/delete/enumerate, ERROR_ACCESS_DENIED
// for create/set, ERROR_INVALID_HANDLE for close) and null the result key;
// CreateDCA, GlobalAlloc, GlobalLock, GlobalHandle, GetModuleHandleA,
// GetProcAddress, CoTaskMemAlloc and the Monitor* functions return null;
// FindFirstFileA returns INVALID_HANDLE_VALUE; ChangeDisplaySettings(Ex)A
// return DISP_CHANGE_FAILED (the call is still recorded); ExtEscape returns -1
// without reaching the driver; StringFromCLSID returns E_OUTOFMEMORY; GlobalFree
// returns the handle; every other function returns FALSE or 0. `code`, when
// given, replaces the returned error code (registry functions), display-change
// answer (ChangeDisplaySettings*), HRESULT (StringFromCLSID) or return value
// (ExtEscape, GetSystemMetrics, GetDeviceCaps).
#pragma once

#include <optional>
#include <string>

#include "emu/platform.h"

namespace emu {

struct FaultSpec {
  std::string function;  // "" matches every function
  int nth = 1;           // fail the n-th matching call from now (1 = the next)
  bool every = false;    // fail every matching call
  std::optional<LONG> code;
};

}  // namespace emu
