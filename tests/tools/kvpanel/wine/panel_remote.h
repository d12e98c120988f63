// kvpanel.exe driven from another process, as a user's actions reach it:
// the program started, its windows found, controls read (window texts,
// list view cells through memory in the panel's process) and used with the
// messages the controls send when a user works them.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace panel_test {

// Sheet buttons (the property sheet's own identifiers).
constexpr int kApplyButton = 0x3021;

class PanelProcess {
 public:
  // Starts `exe` with `arguments`; false when it does not start.
  bool start(const std::string& exe, const std::string& arguments = "");
  // Waits for the process to end; its exit status, or -1 after the timeout.
  int wait(DWORD milliseconds);
  void kill();
  DWORD id() const { return info_.dwProcessId; }
  HANDLE handle() const { return info_.hProcess; }
  ~PanelProcess();

 private:
  PROCESS_INFORMATION info_ = {};
};

// A top-level dialog of the process with this title; null after the timeout.
// With `besides`, a window other than that one (a message box over the sheet,
// which has the sheet's title).
HWND waitForDialog(const PanelProcess& process, const char* title, DWORD milliseconds, HWND besides = nullptr);
// Waits until the window is gone; false after the timeout.
bool waitUntilGone(HWND window, DWORD milliseconds);

std::string windowText(HWND window);
std::string controlText(HWND dialog, int id);
bool controlEnabled(HWND dialog, int id);

// Pages of the sheet.
HWND showPage(HWND sheet, int index);  // the page shown, null when it failed
HWND currentPage(HWND sheet);
int pageCount(HWND sheet);

// List view cells and combo box texts, read through memory in the panel's process.
int listRows(HWND list);
std::string listCell(const PanelProcess& process, HWND list, int row, int column);
int comboCount(HWND dialog, int id);
// The width in pixels the list view gives `text` in its font.
int listTextWidth(const PanelProcess& process, HWND list, const std::string& text);
// A rectangle a control writes through lParam (TBM_GETTHUMBRECT, ...), read
// through memory in the panel's process.
RECT controlRect(const PanelProcess& process, HWND control, UINT message);
std::string comboItem(HWND dialog, int id, int index);
int comboSelection(HWND dialog, int id);

// The control that has the keyboard focus in the window's thread (null: none).
HWND focusOf(HWND window);
// The index of the page the sheet shows.
int shownPage(HWND sheet);
// Selects a list view row as a click would (posted: the panel may ask
// first in a message box); its few bytes stay in the panel's process.
void selectListRowLater(const PanelProcess& process, HWND list, int row);

// Keys typed on the keyboard, to the window with the focus: `key` with the
// modifiers held (VK_CONTROL, VK_SHIFT, VK_MENU).
void typeKey(UINT key, std::initializer_list<UINT> held = {});
// Makes the window the active one, so that typed keys reach it.
void bringToFront(HWND window);

// A user's actions.
void moveTrackbar(HWND dialog, int id, int position);  // as a drag to `position` reports it
void pressKey(HWND control, UINT key);                  // a key down and up on the control
void chooseCombo(HWND dialog, int id, int index);
void clickLater(HWND dialog, int id);  // posted: the click may open a modal dialog
void click(HWND dialog, int id);

// The display's mode in effect, as the system reports it to this process.
std::string currentMode();
bool setMode(DWORD width, DWORD height, DWORD bitsPerPixel);

}  // namespace panel_test
