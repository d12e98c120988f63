// The property sheet and the plumbing every page shares: loading a page's
// model when it is shown and stale, the Apply button, Apply itself with the
// keep-or-restore dialog and the restart offer, the result line, the focus
// after Apply, and the keys that turn the pages.
#include "controls.h"
#include "library.h"
#include "names.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

Panel panel;
bool filling;

namespace {

// Posted by a page to itself after Apply: the other pages' Apply has then
// run too, and the page shows what the library now reports.
const UINT kReloadMessage = WM_APP + 1;
// Posted by the first page made: the sheet has its size, and is moved
// where it fits on the screen.
const UINT kPlaceMessage = WM_APP + 2;
// PSM_QUERYSIBLINGS code: the Adapter page opened another device.
const WPARAM kDeviceChanged = 1;
// Set when the last change found the settings changed by another program.
bool changedElsewhere;

const PageKind* const kPages[] = {&adapterPage, &settingsPage, &refreshPage, &screenAreaPage, &monitorPage, &colourPage};
const int kPageCount = sizeof kPages / sizeof kPages[0];

// The control that had the focus when Apply began; the sheet leaves none
// focused after Apply (or after the keep-or-restore dialog), so it is put back.
HWND focusBeforeApply;
// Which pages the sheet has made (it makes a page when first shown, and
// sends PSN_APPLY to the made ones in page order), and whether a change of
// this Apply was not kept: then OK leaves the sheet open, once every page
// has applied, so that the user sees what was put back.
bool made[kPageCount];
bool restoredDuringApply;

int indexOf(const PageKind* kind) {
  for (int i = 0; i < kPageCount; ++i)
    if (kPages[i] == kind) return i;
  return -1;
}

bool lastMade(const PageKind* kind) {
  for (int i = indexOf(kind) + 1; i < kPageCount; ++i)
    if (made[i]) return false;
  return true;
}

const PageKind* kindOf(HWND page) { return reinterpret_cast<const PageKind*>(GetWindowLongA(page, DWL_USER)); }

INT_PTR answer(HWND page, LONG result) {
  SetWindowLongA(page, DWL_MSGRESULT, result);
  return TRUE;
}

// The banner: what the driver answered, or which device the pages act on.
void showBanner(HWND page) {
  const Session& session = panel.session;
  const char* state = driverStateText(session.driverState());
  char text[600];
  TextWriter words(text, sizeof text);
  if (changeNote()[0]) words.add(changeNote()).add(" ");
  if (changedElsewhere) words.add("Another program changed these settings; the pages show them as they are now. ");
  if (state[0]) {
    words.add(state);
  } else {
    const DisplayDeviceRecord& device = session.device(session.chosenDevice());
    words.add("Settings of ").add(device.Name).add(" (").add(device.Description).add(").");
  }
  setText(page, IDC_BANNER, text);
}

// A page holding the user's pending edits keeps them; it asks the library
// again only when it has none (or they were made for another device).
void show(HWND page, const PageKind& kind) {
  if (kind.stale() && !kind.changed()) kind.load();
  filling = true;
  kind.fill(page);
  filling = false;
  markChanged(page);
}

INT_PTR notify(HWND page, const PageKind& kind, const NMHDR& header) {
  switch (header.code) {
    case PSN_SETACTIVE:
      showBanner(page);
      show(page, kind);
      return answer(page, 0);
    case PSN_KILLACTIVE:
      return answer(page, FALSE);
    case PSN_APPLY: {
      if (!focusBeforeApply) focusBeforeApply = GetFocus();
      bool pending = kind.changed();
      if (pending && !startChange()) return answer(page, PSNRET_INVALID_NOCHANGEPAGE);
      LONG result = kind.apply(page);
      // Applied (or restored after the keep-or-restore dialog): the page
      // shows what the library now reports. A refused change stays pending.
      if (pending && result == PSNRET_NOERROR) kind.load();
      PostMessageA(page, kReloadMessage, 0, 0);
      if (lastMade(&kind)) {
        bool closing = reinterpret_cast<const PSHNOTIFY&>(header).lParam != 0;
        if (restoredDuringApply && closing && result == PSNRET_NOERROR) result = PSNRET_INVALID_NOCHANGEPAGE;
        restoredDuringApply = false;
      }
      return answer(page, result);
    }
    default:
      return FALSE;
  }
}

// Puts the focus where it was before Apply, or on the page's first control
// when that one is gone or disabled (Apply itself is disabled after it), or
// on OK.
void restoreFocus(HWND page) {
  HWND wanted = focusBeforeApply;
  focusBeforeApply = nullptr;
  if (!wanted || !IsWindow(wanted) || !IsWindowEnabled(wanted) || !IsWindowVisible(wanted))
    wanted = GetNextDlgTabItem(page, nullptr, FALSE);
  if (!wanted) wanted = GetDlgItem(panel.sheet, IDOK);
  SendMessageA(panel.sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(wanted), TRUE);
}

// Ctrl+Tab and Ctrl+PgDn show the next page, Ctrl+Shift+Tab and Ctrl+PgUp
// the previous one, as in the system's property sheets; the focus goes to
// the first control of the page shown.
HHOOK keyHook;

int pageStep(const MSG& message) {
  if (message.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0) return 0;
  if (!panel.sheet || (message.hwnd != panel.sheet && !IsChild(panel.sheet, message.hwnd))) return 0;
  if (message.wParam == VK_TAB) return GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
  if (message.wParam == VK_NEXT) return 1;
  if (message.wParam == VK_PRIOR) return -1;
  return 0;
}

void turnPage(int step) {
  HWND tabs = PropSheet_GetTabControl(panel.sheet);
  int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  if (count <= 0) return;
  int shown = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
  PropSheet_SetCurSel(panel.sheet, nullptr, (shown + step + count) % count);
  HWND page = PropSheet_GetCurrentPageHwnd(panel.sheet);
  HWND first = page ? GetNextDlgTabItem(page, nullptr, FALSE) : nullptr;
  if (first) SendMessageA(panel.sheet, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

LRESULT CALLBACK keyProcedure(int code, WPARAM removed, LPARAM data) {
  MSG* message = reinterpret_cast<MSG*>(data);
  if (code == HC_ACTION && removed == PM_REMOVE) {
    int step = pageStep(*message);
    if (step) {
      message->message = WM_NULL;
      turnPage(step);
    }
  }
  return CallNextHookEx(keyHook, code, removed, data);
}

// Large fonts make a large sheet: it is moved, if need be, so that all of
// it (its buttons too) is inside the screen's work area.
void keepOnScreen() {
  RECT frame, work;
  GetWindowRect(panel.sheet, &frame);
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return;
  LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
  LONG left = frame.left, top = frame.top;
  if (left + width > work.right) left = work.right - width;
  if (top + height > work.bottom) top = work.bottom - height;
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  if (left != frame.left || top != frame.top)
    SetWindowPos(panel.sheet, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool anyPagePending() {
  for (const PageKind* kind : kPages)
    if (kind->changed()) return true;
  return false;
}

}  // namespace

void finishChange() { endChange(panel.sheet); }

bool startChange() {
  bool elsewhere = false;
  if (!beginChange(panel.sheet, &elsewhere)) return false;
  if (!elsewhere) return true;
  // The object lives on the settings it was made on: made again on the new ones.
  panel.session.finish();
  takeChangedSettings();
  HRESULT created = S_OK;
  IUnknown* object = createDisplayHal(&created);
  if (!object || !panel.session.restart(object)) {
    endChange(panel.sheet);
    MessageBoxA(panel.sheet, "The display-control object could not be made again; the panel closes.",
                KVPANEL_SHEET_TITLE, MB_OK | MB_ICONSTOP);
    PostMessageA(panel.sheet, WM_COMMAND, IDCANCEL, 0);
    return false;
  }
  changedElsewhere = true;
  panel.session.noteChange();  // every page reads the settings again after the change
  return true;
}

INT_PTR CALLBACK pageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const PROPSHEETPAGEA* sheetPage = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    SetWindowLongA(page, DWL_USER, static_cast<LONG>(sheetPage->lParam));
    panel.sheet = GetParent(page);
    int index = indexOf(kindOf(page));
    bool first = true;
    for (bool one : made) first = first && !one;
    if (first) PostMessageA(page, kPlaceMessage, 0, 0);
    if (index >= 0) made[index] = true;
    kindOf(page)->control(page, message, wParam, lParam);
    return TRUE;
  }
  const PageKind* kind = kindOf(page);
  if (!kind) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == panel.sheet || header->idFrom == 0) {
        INT_PTR handled = notify(page, *kind, *header);
        if (handled) return handled;
      }
      break;
    }
    case kReloadMessage:
      finishChange();
      if (PropSheet_GetCurrentPageHwnd(panel.sheet) == page) {
        reloadIfShown(page);
        restoreFocus(page);
      }
      return TRUE;
    case kPlaceMessage:
      keepOnScreen();
      return TRUE;
    case PSM_QUERYSIBLINGS:
      if (wParam == kDeviceChanged) PropSheet_UnChanged(panel.sheet, page);
      return answer(page, 0);
    default:
      break;
  }
  if (filling) return FALSE;
  return kind->control(page, message, wParam, lParam) ? TRUE : FALSE;
}

void markChanged(HWND page) {
  const PageKind* kind = kindOf(page);
  if (kind && kind->changed()) PropSheet_Changed(panel.sheet, page);
  else PropSheet_UnChanged(panel.sheet, page);
}

void showResult(HWND page, const char* text) { setText(page, IDC_RESULT, text); }

void edited(HWND page) {
  showResult(page, "");
  markChanged(page);
}

bool confirmDropPending(HWND page, const char* device) {
  if (!anyPagePending()) return true;
  char text[300];
  TextWriter(text, sizeof text)
      .add("Some pages hold changes that were not applied. Show ")
      .add(device)
      .add(" instead and drop them?\n\nChoose No, then Apply, to keep them.");
  return MessageBoxA(page, text, KVPANEL_SHEET_TITLE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void reloadIfShown(HWND page) {
  const PageKind* kind = kindOf(page);
  if (!kind || PropSheet_GetCurrentPageHwnd(panel.sheet) != page) return;
  showBanner(page);
  show(page, *kind);
}

void announceDeviceChange(HWND page) {
  PropSheet_QuerySiblings(panel.sheet, kDeviceChanged, 0);
  showBanner(page);
}

// While the keep-or-restore dialog asks, the page shows the new settings
// in effect. Not kept, only this change is put back: the other pages'
// changes are still applied.
LONG settleChange(HWND page, const Outcome& outcome, Outcome (*restore)()) {
  if (outcome.confirm) {
    filling = true;
    kindOf(page)->fill(page);
    filling = false;
    finishChange();  // saved while the user decides
    if (askToKeep(panel.sheet)) {
      char text[300];
      TextWriter words(text, sizeof text);
      words.add("The new settings are kept.");
      if (outcome.text[0]) words.add(" ").add(outcome.text);
      showResult(page, text);
      return PSNRET_NOERROR;
    }
    if (!startChange()) return PSNRET_INVALID_NOCHANGEPAGE;
    Outcome restored = restore();
    restoredDuringApply = true;
    showResult(page, restored.text);
    if (restored.restart) offerRestart(panel.sheet, restored.text);
    return PSNRET_NOERROR;
  }
  settleAction(page, outcome);
  if (outcome.restart) return PSNRET_NOERROR;
  return outcome.result == HAL_OK ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
}

void settleAction(HWND page, const Outcome& outcome) {
  showResult(page, outcome.text);
  if (outcome.restart) offerRestart(panel.sheet, outcome.text);
}

void offerRestart(HWND owner, const char* reason) {
  finishChange();  // what was changed is saved before Windows restarts
  char text[400];
  TextWriter(text, sizeof text).add(reason).add("\n\nDo you want to restart Windows now?");
  if (MessageBoxA(owner, text, KVPANEL_SHEET_TITLE, MB_YESNO | MB_ICONQUESTION) == IDYES)
    ExitWindowsEx(EWX_REBOOT, 0);
}

// Pages are made one by one so that each PROPSHEETPAGE carries the size
// Windows 95 knows, whatever size the headers give the structure.
void runSheet() {
  const int count = kPageCount;
  const PageKind* const* kinds = kPages;
  HPROPSHEETPAGE pages[kPageCount];
  for (int i = 0; i < count; ++i) {
    PROPSHEETPAGEA page = {};
    page.dwSize = PROPSHEETPAGEA_V1_SIZE;
    page.dwFlags = PSP_DEFAULT;
    page.hInstance = panel.instance;
    page.pszTemplate = MAKEINTRESOURCEA(kinds[i]->dialog);
    page.pfnDlgProc = pageProcedure;
    page.lParam = reinterpret_cast<LPARAM>(kinds[i]);
    pages[i] = CreatePropertySheetPageA(&page);
  }
  PROPSHEETHEADERA header = {};
  header.dwSize = PROPSHEETHEADERA_V1_SIZE;
  header.dwFlags = PSH_USEICONID;
  header.hInstance = panel.instance;
  header.pszIcon = MAKEINTRESOURCEA(IDI_PANEL);
  header.pszCaption = KVPANEL_SHEET_TITLE;
  header.nPages = count;
  header.phpage = pages;
  keyHook = SetWindowsHookExA(WH_GETMESSAGE, keyProcedure, nullptr, GetCurrentThreadId());
  PropertySheetA(&header);
  if (keyHook) UnhookWindowsHookEx(keyHook);
  finishChange();  // OK: the pages' changes
}

}  // namespace kvpanel
