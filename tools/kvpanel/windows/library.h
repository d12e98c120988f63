// Where the panel's DisplayHal comes from. The shipped program asks COM for
// the registered server (library.cpp); a build that runs the panel on
// another KVHal.dll supplies its own definition of this one function.
#pragma once

#include <windows.h>

#include "outcome.h"

namespace kvpanel {

// The object's IUnknown (one reference), or null with COM's answer in *result.
IUnknown* createDisplayHal(HRESULT* result);

// The file the library's class is registered with (registration.cpp).
Registration registeredLibrary();

}  // namespace kvpanel
