/*
 * Runs the panel as a separate process and drives its windows from outside with window messages.
 * Sent messages return once the panel has handled them, so their effect can be read straight away;
 * posted ones return at once and need a later wait, such as waitForDialog or PanelProcess::wait.
 * List view and rectangle messages carry pointers, so their data is placed in memory allocated
 * inside the panel's process. Fixed sleeps leave time for painting and activation where there is
 * no reply to wait for.
 */
#include "panel_remote.h"

#include <commctrl.h>
#include <prsht.h>
#include <stdio.h>

namespace panel_test {

bool PanelProcess::start(const std::string& exe, const std::string& arguments) {
  // The quotes keep a path with spaces as one argument, since CreateProcessA gets no separate
  // application name and takes the program from this line.
  std::string line = "\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  return CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_) != FALSE;
}

// Gives -1 both when no process was started and when it is still running at the timeout. A timeout
// leaves the process alive and its handle open, so the call can be repeated.
int PanelProcess::wait(DWORD milliseconds) {
  if (!info_.hProcess || WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
  DWORD status = 0;
  GetExitCodeProcess(info_.hProcess, &status);
  return static_cast<int>(status);
}

void PanelProcess::kill() {
  // A wait of 0 ms only asks whether the process has already ended.
  if (info_.hProcess && WaitForSingleObject(info_.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(info_.hProcess, 99);
    // Termination is asynchronous; this gives the process up to five seconds to be really gone
    // before the next step.
    WaitForSingleObject(info_.hProcess, 5000);
  }
}

// Ends a panel that is still running, so a case may return early without leaving one behind.
// kill() comes first because it needs the process handle.
PanelProcess::~PanelProcess() {
  kill();
  if (info_.hProcess) CloseHandle(info_.hProcess);
  if (info_.hThread) CloseHandle(info_.hThread);
}

namespace {

struct Search {
  DWORD process;
  const char* title;
  HWND besides;
  HWND found;
};

// Returning TRUE goes on to the next top-level window, FALSE ends the enumeration with the match
// stored. The title must match exactly, and `besides` leaves out a window the caller already
// knows.
BOOL CALLBACK matchDialog(HWND window, LPARAM data) {
  Search* search = reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process || !IsWindowVisible(window) || window == search->besides) return TRUE;
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  if (strcmp(title, search->title) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

// Searches before it checks the time, so even 0 ms gets one look; 100 ms gives looks at 0, 50 and
// 100 before nullptr. Only the sleeps are counted, so the real wait is somewhat longer.
HWND waitForDialog(const PanelProcess& process, const char* title, DWORD milliseconds, HWND besides) {
  for (DWORD waited = 0;; waited += 50) {
    Search search = {process.id(), title, besides, nullptr};
    EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      Sleep(200);  // let it paint
      return search.found;
    }
    if (waited >= milliseconds) return nullptr;
    Sleep(50);
  }
}

bool waitUntilGone(HWND window, DWORD milliseconds) {
  for (DWORD waited = 0; IsWindow(window); waited += 50) {
    if (waited >= milliseconds) return false;
    Sleep(50);
  }
  return true;
}

// WM_GETTEXT crosses processes whole (CB_GETLBTEXT does not: see combo*).
std::string windowText(HWND window) {
  // Longer texts are cut to 1023 characters. If the message cannot be delivered, the zeroed buffer
  // yields "".
  char text[1024] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

std::string controlText(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }

bool controlEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

HWND currentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// A property sheet creates a page's window when the page is first shown, so the handle is asked
// for after the switch. If the sheet refuses to leave the old page, the old page's handle comes
// back.
HWND showPage(HWND sheet, int index) {
  SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  Sleep(300);
  return currentPage(sheet);
}

int pageCount(HWND sheet) {
  HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  return static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
}

int listRows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// The item structure and the text buffer live in the panel's process, where
// the list view reads and writes them.
std::string listCell(const PanelProcess& process, HWND list, int row, int column) {
  const SIZE_T textSize = 512;
  // One block holds the item structure with the text buffer right behind it. The structure is
  // copied as this process lays it out, so both processes must have the same pointer size.
  BYTE* remote = static_cast<BYTE*>(
      VirtualAllocEx(process.handle(), nullptr, sizeof(LVITEMA) + textSize, MEM_COMMIT, PAGE_READWRITE));
  if (!remote) return "(no memory in the panel's process)";
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  // An address in the panel's process: valid for the list view, not to be dereferenced here.
  item.pszText = reinterpret_cast<char*>(remote + sizeof(LVITEMA));
  item.cchTextMax = textSize;
  WriteProcessMemory(process.handle(), remote, &item, sizeof item, nullptr);
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
  char text[textSize] = {};
  // Reading one byte less than the buffer keeps the last zero of `text` as a terminator.
  ReadProcessMemory(process.handle(), remote + sizeof(LVITEMA), text, textSize - 1, nullptr);
  VirtualFreeEx(process.handle(), remote, 0, MEM_RELEASE);
  return text;
}

int listTextWidth(const PanelProcess& process, HWND list, const std::string& text) {
  // The extra byte carries the terminating zero, which the list view needs to find the end of the
  // text.
  void* remote = VirtualAllocEx(process.handle(), nullptr, text.size() + 1, MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return -1;
  WriteProcessMemory(process.handle(), remote, text.c_str(), text.size() + 1, nullptr);
  int width = static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(remote)));
  VirtualFreeEx(process.handle(), remote, 0, MEM_RELEASE);
  return width;
}

// Works for a message that takes 0 as wParam and a RECT pointer as lParam. The result stays all
// zero when the allocation fails or the control fills nothing in.
RECT controlRect(const PanelProcess& process, HWND control, UINT message) {
  RECT rect = {};
  void* remote = VirtualAllocEx(process.handle(), nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return rect;
  WriteProcessMemory(process.handle(), remote, &rect, sizeof rect, nullptr);
  SendMessageA(control, message, 0, reinterpret_cast<LPARAM>(remote));
  ReadProcessMemory(process.handle(), remote, &rect, sizeof rect, nullptr);
  VirtualFreeEx(process.handle(), remote, 0, MEM_RELEASE);
  return rect;
}

int comboCount(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0)); }

// The wide form crosses processes whole.
std::string comboItem(HWND dialog, int id, int index) {
  // CB_GETLBTEXT takes no buffer size, so an item must fit in 255 characters and the zero. An
  // index out of range leaves the result empty.
  WCHAR wide[256] = {};
  SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide));
  char text[256] = {};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

// Gives -1 (CB_ERR) when nothing is selected.
int comboSelection(HWND dialog, int id) { return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0)); }

// GetFocus would only see this thread's own input queue, so the thread that owns the window is
// asked instead.
HWND focusOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

int shownPage(HWND sheet) {
  HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
  return static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
}

void selectListRowLater(const PanelProcess& process, HWND list, int row) {
  LVITEMA item = {};
  // The mask names the state bits to change; the row's other state bits stay as they are.
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  // Left to the panel's process: it is read when the posted message arrives.
  void* remote = VirtualAllocEx(process.handle(), nullptr, sizeof item, MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return;
  WriteProcessMemory(process.handle(), remote, &item, sizeof item, nullptr);
  PostMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote));
}

// Goes through the system's keyboard input, so the keys reach whichever window has the focus;
// bring the panel to the front first. With {VK_CONTROL, VK_SHIFT} held, Control goes down, then
// Shift, then the key goes down and up, then Shift is released and Control last.
void typeKey(UINT key, std::initializer_list<UINT> held) {
  for (UINT modifier : held) keybd_event(static_cast<BYTE>(modifier), 0, 0, 0);
  keybd_event(static_cast<BYTE>(key), 0, 0, 0);
  keybd_event(static_cast<BYTE>(key), 0, KEYEVENTF_KEYUP, 0);
  for (auto it = held.end(); it != held.begin();) keybd_event(static_cast<BYTE>(*--it), 0, KEYEVENTF_KEYUP, 0);
  Sleep(300);
}

void bringToFront(HWND window) {
  SetForegroundWindow(window);
  Sleep(300);
}

void moveTrackbar(HWND dialog, int id, int position) {
  HWND trackbar = GetDlgItem(dialog, id);
  // TBM_SETPOS moves the thumb without telling the parent, so the two scroll messages a user's
  // drag would end with are sent by hand. Without them the page would not learn of the new
  // position.
  SendMessageA(trackbar, TBM_SETPOS, TRUE, position);
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(trackbar));
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(trackbar));
}

// Delivered straight to the control, so it needs no focus, but it bypasses the panel's message
// loop and with it dialog key handling. The key-up value is repeat count 1 plus the two top bits:
// key was down, key is being released.
void pressKey(HWND control, UINT key) {
  SendMessageA(control, WM_KEYDOWN, key, 1);
  SendMessageA(control, WM_KEYUP, key, 0xC0000001);
}

void chooseCombo(HWND dialog, int id, int index) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL sends no notification itself, so the dialog is told of the change here.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Posted, because the command may open a modal dialog: a sent message would not return until that
// dialog was answered, and the caller is the one who must answer it.
void clickLater(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Returns only after the click is handled, so it suits buttons that open no modal dialog.
void click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

std::string currentMode() {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return "unknown";
  char text[64];
  snprintf(text, sizeof text, "%lux%lux%lu", mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel);
  return text;
}

bool setMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  // Only the members named here count; the refresh rate is left to Windows.
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = bitsPerPixel;
  // The mode is also stored in the registry, so it lasts beyond this process. Any other result,
  // including one that asks for a restart, counts as failure.
  return ChangeDisplaySettingsA(&mode, CDS_UPDATEREGISTRY) == DISP_CHANGE_SUCCESSFUL;
}

}  // namespace panel_test
