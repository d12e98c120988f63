// kvpanel.cpl in Wine's Control Panel (control.exe), put into the system
// folder as the installer puts it: `control.exe kvpanel.cpl` opens the same
// sheet as kvpanel.exe, from the applet's DLL, and closes with it; the
// Control Panel window lists the applet by its name.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "panel_checks.h"
#include "resource.h"
#include "sheet_steps.h"

namespace panel_test {
namespace {

const char kControl[] = "C:\\windows\\system32\\control.exe";
const char kAppletName[] = "KVHAL Display";

// Copies kvpanel.cpl from the panel's folder into the system folder.
bool installApplet(const std::string& panelExe) {
  std::string folder = panelExe.substr(0, panelExe.find_last_of('\\') + 1);
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, sizeof system);
  return CopyFileA((folder + "kvpanel.cpl").c_str(), (std::string(system) + "\\kvpanel.cpl").c_str(), FALSE) != FALSE;
}

struct Found {
  DWORD process;
  const char* className;
  HWND window;
};

BOOL CALLBACK matchClass(HWND window, LPARAM data) {
  Found* found = reinterpret_cast<Found*>(data);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (strcmp(name, found->className) != 0) return TRUE;
  found->window = window;
  return FALSE;
}

BOOL CALLBACK matchTopLevelWithList(HWND window, LPARAM data) {
  Found* found = reinterpret_cast<Found*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != found->process || !IsWindowVisible(window)) return TRUE;
  Found list = {0, WC_LISTVIEWA, nullptr};
  EnumChildWindows(window, matchClass, reinterpret_cast<LPARAM>(&list));
  if (!list.window) return TRUE;
  found->window = window;
  return FALSE;
}

// The Control Panel's window: the process's visible window that holds a list.
HWND waitForControlPanel(const PanelProcess& control, DWORD milliseconds) {
  for (DWORD waited = 0; waited < milliseconds; waited += 100) {
    Found found = {control.id(), nullptr, nullptr};
    EnumWindows(matchTopLevelWithList, reinterpret_cast<LPARAM>(&found));
    if (found.window) {
      Sleep(500);  // let it fill and paint its list
      return found.window;
    }
    Sleep(100);
  }
  return nullptr;
}

HWND listOf(HWND window) {
  Found list = {0, WC_LISTVIEWA, nullptr};
  EnumChildWindows(window, matchClass, reinterpret_cast<LPARAM>(&list));
  return list.window;
}

}  // namespace
}  // namespace panel_test

using namespace panel_test;

WINE_CASE(applet, "<panel exe> <screenshot folder>") {
  if (argc < 2) return SKIP("usage: applet <panel exe> <screenshot folder>");
  Shots shots{argv[1]};
  CHECK(installApplet(argv[0]));
  PanelProcess control;
  HWND sheet = startPanel(control, kControl, "kvpanel.cpl");
  if (!sheet) return;
  CHECK_U32(6, pageCount(sheet));
  for (int i = 0; i < 6; ++i) CHECK_TEXT(kPageTitles[i], windowText(showPage(sheet, i)).c_str());
  HWND page = showPage(sheet, kAdapter);
  CHECK_STARTS("The display driver does not answer KVHAL.", controlText(page, IDC_BANNER));
  shootSheet(sheet, shots, "applet");
  clickLater(sheet, IDCANCEL);
  CHECK_U32(0, control.wait(15000));
}

WINE_CASE(control_panel, "<panel exe> <screenshot folder>") {
  if (argc < 2) return SKIP("usage: control_panel <panel exe> <screenshot folder>");
  CHECK(installApplet(argv[0]));
  PanelProcess control;
  CHECK(control.start(kControl));
  HWND window = waitForControlPanel(control, 30000);
  CHECK(window != nullptr);
  if (!window) return;
  printf("    the Control Panel window: \"%s\"\n", windowText(window).c_str());
  HWND list = listOf(window);
  int rows = listRows(list);
  int applet = -1;
  for (int row = 0; row < rows; ++row)
    if (listCell(control, list, row, 0) == kAppletName) applet = row;
  printf("    %d applets listed, \"%s\" at %d\n", rows, kAppletName, applet);
  CHECK(applet >= 0);
  SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
  Picture picture;
  CHECK(capture(window, picture));
  CHECK(writePpm(picture, std::string(argv[1]) + "\\control-panel.ppm"));
  PostMessageA(window, WM_CLOSE, 0, 0);
  CHECK_U32(0, control.wait(15000));
}
