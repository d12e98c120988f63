// kvpanel.exe's window code: the panel's state (one session and one model
// per page, all zero until the program starts them), the page plumbing every
// page shares, and what each page supplies. The pages only show the models
// and pass the user's actions to them; the choices are the models'.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <prsht.h>

#include "adapter_model.h"
#include "colour_model.h"
#include "monitor_model.h"
#include "outcome.h"
#include "refresh_model.h"
#include "screen_area_model.h"
#include "session.h"
#include "settings_model.h"

namespace kvpanel {

struct Panel {
  HINSTANCE instance;
  HWND sheet;
  Session session;
  AdapterModel adapter;
  SettingsModel settings;
  RefreshModel refresh;
  ScreenAreaModel screenArea;
  MonitorModel monitor;
  ColourModel colour;
};
extern Panel panel;

// What one page supplies to the shared page procedure.
struct PageKind {
  int dialog;
  bool (*stale)();
  void (*load)();
  // Shows the model in the controls (with `filling` set, so that the
  // controls' notifications are not taken for the user's).
  void (*fill)(HWND page);
  bool (*changed)();
  // Applies what changed; returns the PSN_APPLY answer (PSNRET_*).
  LONG (*apply)(HWND page);
  // The page's own control messages; true when handled.
  bool (*control)(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
};

extern const PageKind adapterPage, settingsPage, refreshPage, screenAreaPage, monitorPage, colourPage;

// Set while a page fills its controls.
extern bool filling;

// The shared dialog procedure of every page (lParam of PROPSHEETPAGE: its PageKind).
INT_PTR CALLBACK pageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
// Tells the sheet whether the page has changes to apply (the Apply button).
void markChanged(HWND page);
// The page's result line.
void showResult(HWND page, const char* text);
// The user changed something on the page: the last result no longer holds,
// and the Apply button follows the page's changes.
void edited(HWND page);
// Before another device is shown: true when no page holds pending changes,
// or the user agrees to drop them.
bool confirmDropPending(HWND page, const char* device);
// Settles a change that Apply made: asks to keep it (restoring otherwise),
// offers a restart when Windows needs one, says the outcome in words.
// Returns the PSN_APPLY answer.
LONG settleChange(HWND page, const Outcome& outcome, Outcome (*restore)());
// A change through the library (library.h's beginChange and endChange,
// with the pages told to read again when another program changed the
// settings meanwhile): false from startChange when it cannot be made.
bool startChange();
void finishChange();
// Says an outcome that needs no confirmation and offers a restart when needed.
void settleAction(HWND page, const Outcome& outcome);
// Reloads the page from the library when it is stale and showing.
void reloadIfShown(HWND page);
// Tells every other page that the device changed (their changes are dropped).
void announceDeviceChange(HWND page);

// The keep-or-restore dialog: true when the user keeps the new settings
// before the countdown runs out.
bool askToKeep(HWND owner);
// Asks to restart Windows for `reason`; restarts on Yes.
void offerRestart(HWND owner, const char* reason);

// The painted controls (pan pad and gamma curves); unregistered again when
// the panel closes, so that a Control Panel applet can open it once more.
bool registerPaintedControls(HINSTANCE instance);
void unregisterPaintedControls(HINSTANCE instance);

// Shows the property sheet; returns when it closes.
void runSheet();

// The whole program: starts COM, takes the object, shows the sheet; its
// exit status (0, or 1 to 3 after saying what stopped it). The dialogs and
// the icon come from the module `resources` (the program's own by default;
// the Control Panel applet's DLL).
UINT runPanel();
UINT runPanel(HINSTANCE resources);

}  // namespace kvpanel
