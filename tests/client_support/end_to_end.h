// A display-settings utility's whole session on the default emulated
// machine, through the public header only: list the devices, open the
// primary display, read every setting, change each one and read it back,
// close, release, and let the module unload. One source for both runners:
// tests/contract/end_to_end_test.cpp (the library linked in, the object from
// its class factory) and tests/wine/conformance/end_to_end_case.cpp (the real
// KVHal.dll under Wine, the object from COM's runtime).
#pragma once

#include "kvhal.h"
#include "client_support/expectations.h"
#include "client_support/session.h"

namespace support {

typedef HRESULT(STDMETHODCALLTYPE* CanUnloadNow)();

// `session` holds the seven interfaces of a new object on the default
// machine (emu::defaultMachine(), installed by the runner); `canUnloadNow` is
// the module's DllCanUnloadNow. The bytes, registry values and handles it
// checks go to `expect`. Stops after a failed check that later ones depend
// on: for the devices and the Open, the whole session; otherwise that step.
// A whole run ends with the session released.
void runUtilitySession(Session& session, CanUnloadNow canUnloadNow, Expectations& expect);

}  // namespace support
