// kvtray.exe: the quick switch in the notification area. One icon; its menu
// (tray_menu.h) changes the primary display's mode or refresh rate through
// KVHal.dll with the panel's models and the panel's keep-or-restore
// countdown, opens the panel, and toggles starting with Windows. It follows
// WM_DISPLAYCHANGE (no polling) and adds its icon again when the taskbar is
// made again ("TaskbarCreated"). No runtime, like the panel: tray_start.cpp
// is its entry point.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "library.h"
#include "names.h"
#include "panel.h"
#include "resource.h"
#include "start_with_windows.h"
#include "tray.h"
#include "tray_menu.h"

namespace kvpanel {
// The models the tray shares with the panel's code (the keep dialog).
Panel panel;
}  // namespace kvpanel

namespace kvtray {

namespace {

using kvpanel::Outcome;
using kvpanel::panel;
using kvpanel::TextWriter;

const char kTitle[] = "KVHAL";
const UINT kIconId = 1;
const DWORD kNotifyIconV1Size = 88;  // NOTIFYICONDATAA as Windows 95 knows it
UINT taskbarCreated = 0;
HWND trayWindow = nullptr;
HICON trayIcon = nullptr;
// Set while a change waits for the user to keep it: the mode changes that
// the change itself brings about must not replace the model's "previous
// settings", which No puts back. The model is loaded again afterwards.
bool settling = false;

void say(const char* text) { MessageBoxA(nullptr, text, kTitle, MB_OK | MB_ICONSTOP); }

// The tip: the mode in effect ("KVHAL: 800 by 600, True Colour (32 bit)").
void writeTip(char* tip, int size) {
  TextWriter words(tip, size);
  kvpanel::Mode mode = panel.settings.inEffect();
  words.add("KVHAL: ");
  kvpanel::writeMode(words, mode.width, mode.height, mode.bitsPerPixel);
}

bool notify(DWORD action) {
  NOTIFYICONDATAA data = {};
  data.cbSize = kNotifyIconV1Size;
  data.hWnd = trayWindow;
  data.uID = kIconId;
  data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data.uCallbackMessage = kTrayNotifyMessage;
  data.hIcon = trayIcon;
  writeTip(data.szTip, 64);
  return Shell_NotifyIconA(action, &data) != FALSE;
}

void reload() {
  panel.settings.load(panel.session);
  panel.refresh.load(panel.session);
}

void offerRestart(const char* reason) {
  char text[400];
  TextWriter(text, sizeof text).add(reason).add("\n\nDo you want to restart Windows now?");
  if (MessageBoxA(nullptr, text, kTitle, MB_YESNO | MB_ICONQUESTION) == IDYES) ExitWindowsEx(EWX_REBOOT, 0);
}

// Makes a change as the panel's Apply does: a change in effect is kept only
// when the user says so before the countdown ends; a refusal is said in
// words. Windows sends WM_DISPLAYCHANGE during the change itself.
void change(Outcome (*apply)(), Outcome (*restore)()) {
  settling = true;
  Outcome outcome = apply();
  panel.session.noteChange();
  if (outcome.confirm) {
    if (!kvpanel::askToKeep(nullptr)) {
      Outcome restored = restore();
      if (restored.restart) offerRestart(restored.text);
      else if (restored.result != HAL_OK) say(restored.text);
    }
  } else if (outcome.restart) {
    offerRestart(outcome.text);
  } else if (outcome.result != HAL_OK && outcome.text[0]) {
    say(outcome.text);
  }
  settling = false;
  reload();
  notify(NIM_MODIFY);
}

Outcome applyMode() { return panel.settings.apply(panel.session); }
Outcome restoreMode() { return panel.settings.restore(panel.session); }
Outcome applyRate() { return panel.refresh.apply(panel.session); }
Outcome restoreRate() { return panel.refresh.restore(panel.session); }

void chooseMode(const MenuMode& mode) {
  panel.settings.moveSlider(mode.resolution);
  panel.settings.chooseDepth(mode.depth);
  if (panel.settings.changed()) change(applyMode, restoreMode);
}

void chooseRate(int index) {
  panel.refresh.choose(index);
  if (panel.refresh.changed()) change(applyRate, restoreRate);
}

// kvpanel.exe beside this program.
void openPanel() {
  char path[MAX_PATH + 16] = {};
  DWORD got = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (got == 0 || got >= MAX_PATH) return;
  int slash = static_cast<int>(got);
  while (slash > 0 && path[slash - 1] != '\\') --slash;
  TextWriter(path + slash, sizeof path - slash).add("kvpanel.exe");
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessA(path, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
    say("kvpanel.exe could not be started.");
    return;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
}

TrayMenu shown = {};

void command(UINT id) {
  if (id >= kFirstModeCommand && id < kFirstModeCommand + static_cast<UINT>(shown.plan.modeCount)) {
    chooseMode(shown.plan.modes[id - kFirstModeCommand]);
  } else if (id >= kFirstRateCommand && id < kFirstRateCommand + static_cast<UINT>(panel.refresh.offeredCount())) {
    chooseRate(static_cast<int>(id - kFirstRateCommand));
  } else if (id == kDisplaySettingsCommand) {
    openPanel();
  } else if (id == kStartWithWindowsCommand) {
    if (!setStartWithWindows(!startsWithWindows())) say("The Start with Windows setting could not be changed.");
  } else if (id == kExitCommand) {
    DestroyWindow(trayWindow);
  }
}

// The menu at the pointer; the tray window in front so that a click
// elsewhere closes it.
void showMenu() {
  destroyMenu(shown);
  buildMenu(shown, panel.settings, panel.refresh, startsWithWindows());
  POINT at = {};
  GetCursorPos(&at);
  SetForegroundWindow(trayWindow);
  TrackPopupMenu(shown.menu, TPM_RIGHTBUTTON | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, at.x, at.y, 0, trayWindow,
                 nullptr);
  PostMessageA(trayWindow, WM_NULL, 0, 0);
}

LRESULT CALLBACK trayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTrayNotifyMessage) {
    if (lParam == WM_RBUTTONUP || lParam == WM_LBUTTONUP) showMenu();
    else if (lParam == WM_LBUTTONDBLCLK) openPanel();
    return 0;
  }
  if (message == taskbarCreated && taskbarCreated != 0) {
    notify(NIM_ADD);
    return 0;
  }
  switch (message) {
    case WM_COMMAND:
      command(LOWORD(wParam));
      return 0;
    case WM_DISPLAYCHANGE:
      if (!settling) {
        reload();
        notify(NIM_MODIFY);
      }
      return 0;
    case WM_DESTROY:
      notify(NIM_DELETE);
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool createWindow(HINSTANCE instance) {
  WNDCLASSA type = {};
  type.lpfnWndProc = trayProcedure;
  type.hInstance = instance;
  type.lpszClassName = kTrayWindowClass;
  if (!RegisterClassA(&type)) return false;
  trayWindow = CreateWindowExA(0, kTrayWindowClass, kTitle, WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance,
                               nullptr);
  return trayWindow != nullptr;
}

UINT runLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

}  // namespace

UINT runTray() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  panel.instance = instance;  // the keep dialog's resources
  InitCommonControls();
  if (FindWindowA(kTrayWindowClass, nullptr)) return 0;  // one icon: already running
  if (FAILED(CoInitialize(nullptr))) {
    say("COM could not be started.");
    return 1;
  }
  HRESULT created = S_OK;
  IUnknown* object = kvpanel::createDisplayHal(&created);
  UINT status = 0;
  if (!object) {
    char text[500];
    TextWriter words(text, sizeof text);
    kvpanel::writeCreateFailure(words, created, kvpanel::registeredLibrary());
    say(text);
    status = 2;
  } else if (!panel.session.start(object)) {
    say("KVHal.dll does not offer every display-control interface this program needs.");
    status = 3;
  } else {
    reload();
    trayIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_PANEL), IMAGE_ICON, 16, 16, 0));
    taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    if (!createWindow(instance) || !notify(NIM_ADD)) {
      say("The icon could not be added to the notification area.");
      status = 4;
    } else {
      status = runLoop();
    }
    destroyMenu(shown);
    panel.session.finish();
  }
  CoUninitialize();
  return status;
}

}  // namespace kvtray
