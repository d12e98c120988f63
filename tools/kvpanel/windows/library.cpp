/*
 * Creates the display object in process through COM, and answers the calls that bracket a change
 * without doing anything, so a change is never held back here.
 */
#include "library.h"

#include <objbase.h>

#include "kvhal.h"

namespace kvpanel {

IUnknown* createDisplayHal(HRESULT* result) {
  IUnknown* object = nullptr;
  *result = CoCreateInstance(CLSID_DisplayHal, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object));
  // Success without an object becomes a failure, so a null return always comes with a failing
  // result.
  if (SUCCEEDED(*result) && !object) *result = E_POINTER;
  return SUCCEEDED(*result) ? object : nullptr;
}

// The system's settings belong to the system: nothing to bracket.
bool beginChange(HWND, bool* changedElsewhere) {
  *changedElsewhere = false;
  return true;
}
void takeChangedSettings() {}
void endChange(HWND) {}
const char* changeNote() { return ""; }

}  // namespace kvpanel
