// kvtray.exe under Wine with its notification area (the virtual desktop's
// taskbar), on Wine's display driver, which answers no escape: the icon
// appears; the menu, worked with the keyboard as a user would, reaches
// Wine's modes grouped by depth (the screenshot shows the mode in effect
// checked); choosing one opens the panel's keep-or-restore countdown and No
// restores; the tray follows WM_DISPLAYCHANGE; "Start with Windows" writes
// and removes its Run value; Exit removes the icon and ends the program.
// Wine does not let another process read a menu's items, so what the menu
// lists is checked on the emulated machine by the menu's host tests.
#include <windows.h>

#include <stdio.h>

#include <string>

#include <nlohmann/json.hpp>

#include "panel_checks.h"
#include "resource.h"
#include "sheet_steps.h"
#include "tray.h"

namespace panel_test {
namespace {

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "KVHAL tray";

std::string besidePanel(const std::string& panelExe, const char* name) {
  return panelExe.substr(0, panelExe.find_last_of('\\') + 1) + name;
}

// The Run value's text; "(none)" when it is not there.
std::string runValue() {
  HKEY run = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &run) != ERROR_SUCCESS) return "(none)";
  char text[MAX_PATH + 8] = {};
  DWORD size = sizeof text - 1, type = 0;
  LONG found = RegQueryValueExA(run, kRunValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(run);
  return found == ERROR_SUCCESS ? text : "(none)";
}

void removeRunValue() {
  HKEY run = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &run) != ERROR_SUCCESS) return;
  RegDeleteValueA(run, kRunValue);
  RegCloseKey(run);
}

HWND waitForTrayWindow(DWORD milliseconds) {
  for (DWORD waited = 0; waited < milliseconds; waited += 100) {
    HWND window = FindWindowA(kvtray::kTrayWindowClass, nullptr);
    if (window) return window;
    Sleep(100);
  }
  return nullptr;
}

// The visible popup menu window (class #32768), null after the timeout.
HWND waitForMenuWindow(DWORD milliseconds) {
  for (DWORD waited = 0; waited < milliseconds; waited += 50) {
    HWND menu = FindWindowA("#32768", nullptr);
    if (menu && IsWindowVisible(menu)) {
      Sleep(300);  // let it paint
      return menu;
    }
    Sleep(50);
  }
  return nullptr;
}

HWND desktopWindow() {
  HWND desktop = FindWindowA(nullptr, "Default - Wine desktop");
  return desktop ? desktop : GetDesktopWindow();
}

// A key to the open menu, as a user types it: its modal loop reads it from
// the tray's message queue.
void press(HWND menuWindow, UINT key, int times = 1) {
  for (int i = 0; i < times; ++i) {
    PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
    PostMessageA(menuWindow, WM_KEYUP, key, 0);
    Sleep(150);
  }
}

// In the menu the third entry, True Colour (32 bit) (after 256 Colours and
// High Colour (16 bit)), opens Wine's nine resolutions smallest first, the
// first one selected: 320 by 200, 320 by 240, 400 by 300, 512 by 384,
// 640 by 400, 640 by 480, 768 by 576, 800 by 600, 1024 by 768.
const int kTrueColour = 3, k640By480 = 5, k800By600 = 7;

// Opens the menu as a right-click on the icon does, goes down `entry` times
// (the separators are passed over), opens that submenu, goes down `item`
// times from its first entry and chooses it; `shot`, when given, is written
// with both menus open.
void chooseFromMenu(HWND tray, int entry, int item, const std::string& shot) {
  PostMessageA(tray, kvtray::kTrayNotifyMessage, 1, WM_RBUTTONUP);
  HWND menuWindow = waitForMenuWindow(5000);
  CHECK(menuWindow != nullptr);
  if (!menuWindow) return;
  press(menuWindow, VK_DOWN, entry);
  press(menuWindow, VK_RIGHT);
  press(menuWindow, VK_DOWN, item);
  Sleep(300);
  if (!shot.empty()) {
    Picture picture;
    CHECK(capture(desktopWindow(), picture));
    CHECK(writePpm(picture, shot));
  }
  press(menuWindow, VK_RETURN);
}

// After a mode was chosen: the keep-or-restore countdown asks while `asked`
// is in effect, and No puts `previous` back.
void answerNo(const PanelProcess& tray, const char* asked, const char* previous) {
  HWND keep = waitForDialog(tray, KVPANEL_KEEP_TITLE, 10000);
  CHECK(keep != nullptr);
  if (!keep) return;
  CHECK_TEXT(asked, currentMode().c_str());
  CHECK_STARTS("Restoring the previous settings in 1", controlText(keep, IDC_KEEP_COUNTDOWN));
  clickLater(keep, IDNO);
  CHECK(waitUntilGone(keep, 5000));
  Sleep(500);
  CHECK_TEXT(previous, currentMode().c_str());
}

// On the emulated default machine the fourth entry is "Refresh rate" (the
// separator is passed over); its rates are Adapter default, Optimal, 60 Hz,
// 75 Hz (in effect) and 85 Hz.
const int kRefreshRate = 4, k85Hz = 4;

// The primary display's mode in effect in a machine folder, "1024x768x16 85 Hz".
std::string folderMode(const std::string& folder) {
  nlohmann::json machine = nlohmann::json::parse(fileText(folder + "\\machine.json"), nullptr, false);
  if (!machine.is_object() || machine["displays"].empty()) return "no display";
  const nlohmann::json& mode = machine["displays"][0]["currentMode"];
  return std::to_string(mode.value("width", 0)) + "x" + std::to_string(mode.value("height", 0)) + "x" +
         std::to_string(mode.value("bitsPerPixel", 0)) + " " + std::to_string(mode.value("refresh", 0)) + " Hz";
}

// kvctl.exe (beside the tray) on the folder, waiting for its lock not at all:
// its exit status (0 when the folder was free).
int kvctlAtOnce(const std::string& trayExe, const std::string& folder, const char* command) {
  PanelProcess kvctl;
  if (!kvctl.start(besidePanel(trayExe, "kvctl.exe"), "--machine \"" + folder + "\" --wait 0 " + command)) return -1;
  return kvctl.wait(20000);
}

// kvtray_machine.exe on the folder: while it merely sits in the notification
// area the folder is free (kvctl.exe reads it without waiting); 85 Hz chosen,
// the countdown answered with `answer`, the folder free again once it has
// gone; then Exit.
void change85Hz(const std::string& program, const std::string& folder, int answer, const std::string& shot) {
  PanelProcess tray;
  CHECK(tray.start(program, "--machine \"" + folder + "\""));
  HWND window = waitForTrayWindow(20000);
  CHECK(window != nullptr);
  if (!window) return;
  Sleep(500);
  CHECK_U32(0, kvctlAtOnce(program, folder, "mode"));
  chooseFromMenu(window, kRefreshRate, k85Hz, shot);
  HWND keep = waitForDialog(tray, KVPANEL_KEEP_TITLE, 10000);
  CHECK(keep != nullptr);
  if (keep) {
    CHECK_U32(0, kvctlAtOnce(program, folder, "mode"));  // the countdown holds no lock
    clickLater(keep, answer);
    CHECK(waitUntilGone(keep, 5000));
  }
  Sleep(500);
  CHECK_U32(0, kvctlAtOnce(program, folder, "mode"));
  SendMessageA(window, WM_COMMAND, kvtray::kExitCommand, 0);
  CHECK_U32(0, tray.wait(15000));
}

// The share of pixels that differ between two pictures of one size in `area`.
double changed(const Picture& before, const Picture& after, const RECT& area) {
  if (before.width != after.width || before.height != after.height) return 1.0;
  long differing = 0, all = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x, ++all) differing += before.at(x, y) != after.at(x, y);
  return all ? static_cast<double>(differing) / all : 0.0;
}

}  // namespace
}  // namespace panel_test

using namespace panel_test;

WINE_CASE(tray, "<panel exe> <screenshot folder>") {
  if (argc < 2) return SKIP("usage: tray <panel exe> <screenshot folder>");
  std::string folder = argv[1];
  std::string trayExe = besidePanel(argv[0], "kvtray.exe");
  setMode(640, 480, 32);
  removeRunValue();
  HWND desktop = desktopWindow();
  Picture withoutIcon, withIcon;
  CHECK(capture(desktop, withoutIcon));

  PanelProcess tray;
  CHECK(tray.start(trayExe));
  HWND window = waitForTrayWindow(20000);
  CHECK(window != nullptr);
  if (!window) return;
  Sleep(1000);
  // The icon: the right end of the taskbar changed.
  CHECK(capture(desktop, withIcon));
  RECT notificationArea = {withIcon.width - 60, withIcon.height - 24, withIcon.width, withIcon.height};
  double iconShare = changed(withoutIcon, withIcon, notificationArea);
  printf("    the notification area changed in %.0f%% of its pixels\n", 100 * iconShare);
  CHECK(iconShare > 0.02);
  CHECK(writePpm(withIcon, folder + "\\tray-icon.ppm"));

  // True Colour's 800 by 600 chosen; the countdown asks and No restores.
  chooseFromMenu(window, kTrueColour, k800By600, folder + "\\tray-menu.ppm");
  answerNo(tray, "800x600x32", "640x480x32");

  // Another program changes the mode: the tray follows WM_DISPLAYCHANGE, so
  // 640 by 480 is a change again (a stale model would take it for the mode in
  // effect and do nothing).
  CHECK(setMode(800, 600, 32));
  Sleep(500);
  chooseFromMenu(window, kTrueColour, k640By480, "");
  answerNo(tray, "640x480x32", "800x600x32");
  setMode(640, 480, 32);

  // Start with Windows: the Run value written with the program's path, then removed.
  SendMessageA(window, WM_COMMAND, kvtray::kStartWithWindowsCommand, 0);
  CHECK_TEXT(("\"" + trayExe + "\"").c_str(), runValue().c_str());
  SendMessageA(window, WM_COMMAND, kvtray::kStartWithWindowsCommand, 0);
  CHECK_TEXT("(none)", runValue().c_str());

  // A new taskbar: the tray answers its message and stays.
  SendMessageA(window, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  CHECK(IsWindow(window) != FALSE);

  // Exit: the icon goes and the program ends.
  SendMessageA(window, WM_COMMAND, kvtray::kExitCommand, 0);
  CHECK_U32(0, tray.wait(10000));
  Sleep(500);
  Picture afterExit;
  CHECK(capture(desktop, afterExit));
  CHECK(changed(withoutIcon, afterExit, notificationArea) < 0.02);
}

// kvtray_machine.exe (beside kvpanel_machine.exe) on the emulated default
// machine, whose driver answers: the menu reaches the mode in effect's rates;
// 85 Hz chosen and No leaves 75 Hz in the folder; chosen again and kept, the
// folder holds 85 Hz (in the mode's key too, as the panel writes it).
WINE_CASE(tray_machine, "<kvpanel_machine exe> <machine folders> <screenshot folder>") {
  if (argc < 3) return SKIP("usage: tray_machine <kvpanel_machine exe> <machine folders> <screenshot folder>");
  std::string program = besidePanel(argv[0], "kvtray_machine.exe");
  std::string folder = std::string(argv[1]) + "\\default";
  CHECK_TEXT("1024x768x16 75 Hz", folderMode(folder).c_str());
  change85Hz(program, folder, IDNO, std::string(argv[2]) + "\\tray-machine-rates.ppm");
  CHECK_TEXT("1024x768x16 75 Hz", folderMode(folder).c_str());
  change85Hz(program, folder, IDYES, "");
  CHECK_TEXT("1024x768x16 85 Hz", folderMode(folder).c_str());
  std::string registry = fileText(folder + "\\registry.reg");
  CHECK(registry.find("\"RefreshRate\"=hex(1):38,35,00,00,00,00,00,00,00,00,00,00,00,00,00,00\r\n") !=
        std::string::npos);
}
