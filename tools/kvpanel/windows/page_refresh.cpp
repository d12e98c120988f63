// The Refresh rate page: the offered rates, the stored choice, the rate in
// effect, and Reset (a pending change like a chosen rate).
#include "controls.h"
#include "names.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

RefreshModel& model() { return panel.refresh; }
bool stale() { return model().stale(panel.session); }
void load() { model().load(panel.session); }
// Changes held for anything other than what the session now has open don't count, so loadedFor()
// is asked before changed().
bool changed() { return model().loadedFor(panel.session) && model().changed(); }

// Rebuilds the rate list in the model's order, so a row's number is also the index for offered().
// control() relies on this when it passes the selected row straight to choose().
void fill(HWND page) {
  const RefreshModel& m = model();
  clearChoices(page, IDC_RATES, false);
  for (int i = 0; i < m.offeredCount(); ++i) {
    char text[32];
    TextWriter words(text, sizeof text);
    writeRate(words, m.offered(i));
    addChoice(page, IDC_RATES, false, text);
  }
  // Selecting has to wait until the rows exist, because clearChoices() above emptied the list.
  selectChoice(page, IDC_RATES, false, m.chosenIndex());
  char text[96];
  TextWriter words(text, sizeof text);
  writeMode(words, m.mode().width, m.mode().height, m.mode().bitsPerPixel);
  setText(page, IDC_RATE_MODE, text);
  char stored[96];
  TextWriter storedWords(stored, sizeof stored);
  m.writeStored(storedWords);
  setText(page, IDC_STORED, stored);
  char inEffect[64];
  TextWriter inEffectWords(inEffect, sizeof inEffect);
  m.writeInEffect(inEffectWords);
  setText(page, IDC_RATE_IN_EFFECT, inEffect);
  setText(page, IDC_RATE_NOTE, m.note());
  enable(page, IDC_RATES, m.canChoose());
  enable(page, IDC_RATE_RESET, m.canReset());
}

// Takes no arguments so that apply() can hand it to settleChange() as a plain function; it finds
// the model and session through the shared panel.
Outcome restore() { return model().restore(panel.session); }

// With nothing to apply it answers PSNRET_NOERROR, so an untouched page doesn't hold up the
// property sheet. Otherwise model().apply() runs first, as an argument, and settleChange() turns
// its outcome into the sheet's answer.
LONG apply(HWND page) {
  if (!model().loadedFor(panel.session) || !model().changed()) return PSNRET_NOERROR;
  return settleChange(page, model().apply(panel.session), restore);
}

bool control(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return false;
  if (LOWORD(wParam) == IDC_RATES && HIWORD(wParam) == CBN_SELCHANGE) {
    model().choose(selectedChoice(page, IDC_RATES, false));
    edited(page);
    return true;
  }
  if (LOWORD(wParam) == IDC_RATE_RESET && HIWORD(wParam) == BN_CLICKED) {
    model().requestReset();
    // The flag covers only the selection made by the program. It drops before edited(), because
    // pressing Reset is itself a change by the user.
    filling = true;
    selectChoice(page, IDC_RATES, false, model().chosenIndex());
    filling = false;
    edited(page);
    // Shown after edited(), and only if the model really holds a pending reset after the request.
    if (model().resetPending()) showResult(page, model().resetPendingText());
    return true;
  }
  return false;
}

}  // namespace

const PageKind refreshPage = {IDD_REFRESH, stale, load, fill, changed, apply, control};

}  // namespace kvpanel
