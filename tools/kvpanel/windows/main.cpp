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

// The file the library's class is registered with, as COM would load it.
Registration registration() {
  Registration found = {};
  char path[80];
  TextWriter key(path, sizeof path);
  key.add("CLSID\\");
  writeGuid(key, CLSID_DisplayHal);
  key.add("\\InprocServer32");
  HKEY server = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &server) != ERROR_SUCCESS) return found;
  DWORD type = 0, size = sizeof found.file - 1;
  LONG read = RegQueryValueExA(server, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(found.file), &size);
  RegCloseKey(server);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    found.file[0] = 0;
    return found;
  }
  found.file[size < sizeof found.file ? size : sizeof found.file - 1] = 0;
  found.fileFound = GetFileAttributesA(found.file) != INVALID_FILE_ATTRIBUTES;
  return found;
}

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
    writeCreateFailure(words, created, registration());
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
