// What a change asked of the library came to, in words for the page.
#pragma once

#include "kvhal.h"
#include "text.h"

namespace kvpanel {

struct Outcome {
  HalResult result;
  bool confirm;    // the change is in effect: ask the user to keep it or restore the previous settings
  bool restart;    // Windows must restart before it takes effect: offer a restart
  char text[256];  // the result in words; "" when there is nothing to say
};

// The outcome of a mode, rate or viewport change of `what` ("800 by 600,
// High Colour (16 bit)", "85 Hz", ...): HAL_OK asks for confirmation; a
// refusal, a needed restart or a silent driver is said in words.
Outcome changeOutcome(HalResult result, const char* what);
// The outcome of putting the previous settings back.
Outcome restoreOutcome(HalResult result, const char* what);
// An outcome that only says `text` (result HAL_OK, no confirmation).
Outcome wordsOutcome(HalResult result, const char* text);

// Where the registration of the library's class points: the file named
// under HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32, and whether it is there.
struct Registration {
  char file[260];  // "" when the class is not registered
  bool fileFound;
};

// What the panel says when COM does not give it the library's object
// (CoCreateInstance answered `result`), with what the registration names.
void writeCreateFailure(TextWriter& out, HRESULT result, const Registration& registration);

// "{3F2C...}", the form the registry names a class by.
void writeGuid(TextWriter& out, const GUID& guid);

}  // namespace kvpanel
