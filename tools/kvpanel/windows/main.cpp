// kvpanel.exe: the display-settings utility on KVHal.dll. It reaches the
// library only through the object createDisplayHal gives (COM) and the
// public header. The program's entry point is in start.cpp.
#include <objbase.h>

#include "library.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

void say(const char* text) { MessageBoxA(nullptr, text, KVPANEL_SHEET_TITLE, MB_OK | MB_ICONSTOP); }


}  // namespace

UINT runPanel() { return runPanel(GetModuleHandleA(nullptr)); }

UINT runPanel(HINSTANCE resources) {
  panel.instance = resources;
  InitCommonControls();
  if (!registerPaintedControls(panel.instance)) {
    say("The panel's controls could not be registered.");
    return 1;
  }
  if (FAILED(CoInitialize(nullptr))) {
    say("COM could not be started.");
    return 1;
  }
  HRESULT created = S_OK;
  IUnknown* object = createDisplayHal(&created);
  UINT status = 0;
  if (!object) {
    char text[500];
    TextWriter words(text, sizeof text);
    writeCreateFailure(words, created, registeredLibrary());
    say(text);
    status = 2;
  } else if (!panel.session.start(object)) {
    say("KVHal.dll does not offer every display-control interface this panel needs.");
    status = 3;
  } else {
    runSheet();
    panel.session.finish();
  }
  CoUninitialize();
  unregisterPaintedControls(panel.instance);
  return status;
}

}  // namespace kvpanel
