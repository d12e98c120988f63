// kvpanel.cpl: the display-settings panel as a Control Panel applet. The
// Control Panel loads the DLL from the system folder, asks for its one
// applet's icon, name and description, and on a double-click runs the same
// panel as kvpanel.exe, its dialogs taken from this DLL. No runtime, as the
// program: the DLL's entry point only keeps its module handle.
#include <windows.h>

#include <cpl.h>

#include "applet_resource.h"
#include "panel.h"
#include "resource.h"

namespace {

HINSTANCE appletModule = nullptr;

void copyString(UINT id, char* to, int size) {
  if (LoadStringA(appletModule, id, to, size) <= 0) to[0] = 0;
}

// The newer inquiry: the icon itself and the texts, filled in.
void describe(NEWCPLINFOA* info) {
  info->dwSize = sizeof *info;
  info->dwFlags = 0;
  info->dwHelpContext = 0;
  info->lData = 0;
  info->hIcon = LoadIconA(appletModule, MAKEINTRESOURCEA(IDI_PANEL));
  copyString(IDS_APPLET_NAME, info->szName, sizeof info->szName);
  copyString(IDS_APPLET_INFO, info->szInfo, sizeof info->szInfo);
  info->szHelpFile[0] = 0;
}

}  // namespace

extern "C" BOOL WINAPI kvpanelAppletEntry(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) appletModule = module;
  return TRUE;
}

extern "C" LONG APIENTRY CPlApplet(HWND, UINT message, LPARAM, LPARAM data) {
  switch (message) {
    case CPL_INIT:
      return TRUE;
    case CPL_GETCOUNT:
      return 1;
    case CPL_INQUIRE: {
      CPLINFO* info = reinterpret_cast<CPLINFO*>(data);
      info->idIcon = IDI_PANEL;
      info->idName = IDS_APPLET_NAME;
      info->idInfo = IDS_APPLET_INFO;
      info->lData = 0;
      return 0;
    }
    case CPL_NEWINQUIRE:
      describe(reinterpret_cast<NEWCPLINFOA*>(data));
      return 0;
    case CPL_DBLCLK:
      kvpanel::runPanel(appletModule);
      return 0;
    case CPL_STOP:
    case CPL_EXIT:
      return 0;
  }
  return 0;
}
