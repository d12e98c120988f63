// The property sheet and the plumbing every page shares: loading a page's
// model when it is shown and stale, the Apply button, Apply itself with the
// keep-or-restore dialog and the restart offer, and the result line.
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
// PSM_QUERYSIBLINGS code: the Adapter page opened another device.
const WPARAM kDeviceChanged = 1;
// Set when the last change found the settings changed by another program.
bool changedElsewhere;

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

void show(HWND page, const PageKind& kind) {
  if (kind.stale()) kind.load();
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
      if (kind.changed() && !startChange()) return answer(page, PSNRET_INVALID_NOCHANGEPAGE);
      LONG result = kind.apply(page);
      PostMessageA(page, kReloadMessage, 0, 0);
      return answer(page, result);
    }
    default:
      return FALSE;
  }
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
      reloadIfShown(page);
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

LONG settleChange(HWND page, const Outcome& outcome, Outcome (*restore)()) {
  if (outcome.confirm) {
    finishChange();  // saved while the user decides
    if (askToKeep(panel.sheet)) {
      showResult(page, "The new settings are kept.");
      return PSNRET_NOERROR;
    }
    if (!startChange()) return PSNRET_INVALID_NOCHANGEPAGE;
    Outcome restored = restore();
    showResult(page, restored.text);
    if (restored.restart) offerRestart(panel.sheet, restored.text);
    return PSNRET_INVALID_NOCHANGEPAGE;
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
  const PageKind* kinds[] = {&adapterPage, &settingsPage, &refreshPage, &screenAreaPage, &monitorPage, &colourPage};
  const int count = sizeof kinds / sizeof kinds[0];
  HPROPSHEETPAGE pages[count];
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
  PropertySheetA(&header);
  finishChange();  // OK: the pages' changes
}

}  // namespace kvpanel
