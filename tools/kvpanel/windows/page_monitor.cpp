// The Monitor page: the monitor's description and largest resolution, and
// the two geometry pairs, each value in an edit box with arrows beside it,
// with the driver's four values. The arrows step the model's value (the
// library's 32-bit range, wider than the arrow control's own); the edit
// boxes take typed whole numbers and say when the text is not one.
#include "controls.h"
#include "names.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

MonitorModel& model() { return panel.monitor; }
bool stale() { return model().stale(panel.session); }
void load() { model().load(panel.session); }
bool changed() { return model().loadedFor(panel.session) && model().changed(); }

int editOf(int pair, int which) { return which == 0 ? IDC_PAIR_FIRST(pair) : IDC_PAIR_SECOND(pair); }
int spinOf(int pair, int which) { return which == 0 ? IDC_PAIR_FIRST_SPIN(pair) : IDC_PAIR_SECOND_SPIN(pair); }

// Text the user typed that is not a number stays as typed.
void showValue(HWND page, int pair, int which) {
  if (model().unreadable(pair, which)) return;
  char text[16];
  TextWriter words(text, sizeof text);
  if (model().canAdjust(pair)) words.number(model().pair(pair).chosen[which]);
  setText(page, editOf(pair, which), text);
}

void fillPair(HWND page, int p) {
  bool active = model().canAdjust(p);
  for (int which = 0; which < 2; ++which) {
    // The arrow control only reports presses: its own position never moves.
    SendDlgItemMessageA(page, spinOf(p, which), UDM_SETRANGE, 0, MAKELONG(100, 0));
    SendDlgItemMessageA(page, spinOf(p, which), UDM_SETPOS, 0, MAKELONG(50, 0));
    showValue(page, p, which);
    enable(page, editOf(p, which), active);
    enable(page, spinOf(p, which), active);
  }
  char text[80];
  TextWriter words(text, sizeof text);
  model().writeReported(p, words);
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

// The page's line says which text is not a number while one is not.
void edit(HWND page) {
  edited(page);
  char text[160];
  TextWriter words(text, sizeof text);
  model().writeUnreadable(words);
  if (words.length()) showResult(page, text);
}

bool typed(HWND page, int id) {
  for (int p = 0; p < 2; ++p)
    for (int which = 0; which < 2; ++which) {
      if (id != editOf(p, which)) continue;
      char text[32] = {};
      GetDlgItemTextA(page, id, text, sizeof text);
      model().enterText(p, which, text);
      edit(page);
      return true;
    }
  return false;
}

bool stepped(HWND page, const NMUPDOWN& press) {
  int id = static_cast<int>(press.hdr.idFrom);
  for (int p = 0; p < 2; ++p)
    for (int which = 0; which < 2; ++which) {
      if (id != spinOf(p, which)) continue;
      model().step(p, which, press.iDelta > 0 ? 1 : -1);
      filling = true;
      showValue(page, p, which);
      filling = false;
      edit(page);
      SetWindowLongA(page, DWL_MSGRESULT, TRUE);  // the control keeps its own position
      return true;
    }
  return false;
}

bool control(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) return typed(page, LOWORD(wParam));
  if (message == WM_NOTIFY) {
    const NMUPDOWN* press = reinterpret_cast<const NMUPDOWN*>(lParam);
    if (press->hdr.code == UDN_DELTAPOS) return stepped(page, *press);
  }
  return false;
}

}  // namespace

const PageKind monitorPage = {IDD_MONITOR, stale, load, fill, changed, apply, control};

}  // namespace kvpanel
