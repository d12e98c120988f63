// Where the panel's DisplayHal comes from, and where its changes go. The
// shipped program asks COM for the registered server and changes the system
// itself (library.cpp); a build that runs the panel on another KVHal.dll
// and machine supplies its own definitions of these functions.
#pragma once

#include <windows.h>

#include "outcome.h"

namespace kvpanel {

// The object's IUnknown (one reference), or null with COM's answer in *result.
IUnknown* createDisplayHal(HRESULT* result);

// The file the library's class is registered with (registration.cpp).
Registration registeredLibrary();

// Brackets every change the pages make through the library (Apply, OK, a
// restore after the keep dialog, Reset): beginChange before the first call
// that changes anything, endChange once they are made and before the panel
// waits for the user. False from beginChange (after telling the user why)
// when the change cannot be made; nothing is changed then. When another
// program changed the settings since the pages were filled, beginChange
// sets `changedElsewhere`: the caller then releases its object, calls
// takeChangedSettings and makes the object again before changing anything.
bool beginChange(HWND owner, bool* changedElsewhere);
void takeChangedSettings();
void endChange(HWND owner);
// A line for every page's banner ("" for none), such as why changes cannot
// be saved.
const char* changeNote();

}  // namespace kvpanel
