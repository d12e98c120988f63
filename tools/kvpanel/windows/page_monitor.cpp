// The Monitor page: the monitor's description and largest resolution, and
// the two geometry pairs in spin controls with the driver's four values.
#include "controls.h"
#include "names.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

MonitorModel& model() { return panel.monitor; }
bool stale() { return model().stale(panel.session); }
void load() { model().load(panel.session); }
bool changed() { return model().changed(); }

void fillPair(HWND page, int p) {
  const AdjustPair& pair = model().pair(p);
  bool active = model().canAdjust(p);
  const int edits[2] = {IDC_PAIR_FIRST(p), IDC_PAIR_SECOND(p)};
  const int spins[2] = {IDC_PAIR_FIRST_SPIN(p), IDC_PAIR_SECOND_SPIN(p)};
  for (int which = 0; which < 2; ++which) {
    SendDlgItemMessageA(page, spins[which], UDM_SETRANGE, 0,
                        MAKELONG(static_cast<short>(kAdjustMax), static_cast<short>(kAdjustMin)));
    SetDlgItemInt(page, edits[which], static_cast<UINT>(pair.chosen[which]), TRUE);
    enable(page, edits[which], active);
    enable(page, spins[which], active);
  }
  char text[80];
  TextWriter words(text, sizeof text);
  if (active) {
    words.number(pair.info.Item1).add(", ").number(pair.info.Item2).add(", ");
    words.number(pair.info.Item3).add(", ").number(pair.info.Item4);
  } else {
    words.add("not reported");
  }
  setText(page, IDC_PAIR_INFO(p), text);
}

void fill(HWND page) {
  const MonitorModel& m = model();
  setText(page, IDC_MONITOR_DESC, m.description());
  char text[48];
  TextWriter words(text, sizeof text);
  if (m.infoResult() == HAL_OK && m.info().Valid) writeSize(words, m.info().MaxWidth, m.info().MaxHeight);
  else words.add("not known");
  setText(page, IDC_MONITOR_MAX, text);
  fillPair(page, 0);
  fillPair(page, 1);
  setText(page, IDC_MONITOR_NOTE, m.note());
}

LONG apply(HWND page) {
  if (!model().loadedFor(panel.session) || !model().changed()) return PSNRET_NOERROR;
  Outcome outcome = model().apply(panel.session);
  settleAction(page, outcome);
  return outcome.result == HAL_OK ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
}

// An edit box of a pair changed (typed, or stepped by its spin control).
bool control(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || HIWORD(wParam) != EN_CHANGE) return false;
  int id = LOWORD(wParam);
  for (int p = 0; p < 2; ++p) {
    int which = id == IDC_PAIR_FIRST(p) ? 0 : (id == IDC_PAIR_SECOND(p) ? 1 : -1);
    if (which < 0) continue;
    BOOL read = FALSE;
    LONG value = static_cast<LONG>(GetDlgItemInt(page, id, &read, TRUE));
    if (read) model().setValue(p, which, value);
    markChanged(page);
    return true;
  }
  return false;
}

}  // namespace

const PageKind monitorPage = {IDD_MONITOR, stale, load, fill, changed, apply, control};

}  // namespace kvpanel
