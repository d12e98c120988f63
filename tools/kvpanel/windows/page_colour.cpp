// The Colour page: gamma and brightness of one channel, or of all three
// linked, the curves painted as they stand, Apply and Reset (a pending
// change until applied).
#include "controls.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

ColourModel& model() { return panel.colour; }
bool stale() { return model().stale(panel.session); }
void load() { model().load(panel.session); }
bool changed() { return model().loadedFor(panel.session) && model().changed(); }

// The channel the sliders show (0 red, 1 green, 2 blue); all three move
// together when linked.
int shownChannel;

const char* const kChannelChoices[] = {"All three (linked)", "Red", "Green", "Blue"};

// A ramp that was not read shows no values.
void showValues(HWND page) {
  const ColourModel& m = model();
  bool read = m.supported();
  int c = m.linked() ? 0 : shownChannel;
  selectChoice(page, IDC_CHANNEL, false, m.linked() ? 0 : 1 + shownChannel);
  setTrackbarPosition(page, IDC_GAMMA, m.gamma(c));
  setTrackbarPosition(page, IDC_BRIGHTNESS, m.brightness(c));
  char text[16];
  setText(page, IDC_GAMMA_TEXT, read ? TextWriter(text, sizeof text).hundredths(m.gamma(c)).text() : "");
  TextWriter percent(text, sizeof text);
  if (m.brightness(c) > 0) percent.add("+");
  setText(page, IDC_BRIGHTNESS_TEXT, read ? percent.number(m.brightness(c)).add("%").text() : "");
  InvalidateRect(GetDlgItem(page, IDC_CURVES), nullptr, TRUE);
}

void fill(HWND page) {
  const ColourModel& m = model();
  bool active = m.supported();
  setTrackbar(page, IDC_GAMMA, kGammaMin, kGammaMax, m.gamma(0));
  SendDlgItemMessageA(page, IDC_GAMMA, TBM_SETPAGESIZE, 0, 10);
  setTrackbar(page, IDC_BRIGHTNESS, kBrightnessMin, kBrightnessMax, m.brightness(0));
  SendDlgItemMessageA(page, IDC_BRIGHTNESS, TBM_SETPAGESIZE, 0, 5);
  clearChoices(page, IDC_CHANNEL, false);
  for (const char* choice : kChannelChoices) addChoice(page, IDC_CHANNEL, false, choice);
  const int controls[] = {IDC_GAMMA, IDC_BRIGHTNESS, IDC_CHANNEL, IDC_GAMMA_RESET};
  for (int id : controls) enable(page, id, active);
  setText(page, IDC_GAMMA_NOTE, m.note());
  showValues(page);
}

LONG apply(HWND page) {
  if (!model().loadedFor(panel.session) || !model().changed()) return PSNRET_NOERROR;
  Outcome outcome = model().apply(panel.session);
  settleAction(page, outcome);
  return outcome.result == HAL_OK ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
}

bool scrolled(HWND page, HWND trackbar) {
  int id = GetDlgCtrlID(trackbar);
  if (id == IDC_GAMMA) model().setGamma(shownChannel, trackbarPosition(page, id));
  else if (id == IDC_BRIGHTNESS) model().setBrightness(shownChannel, trackbarPosition(page, id));
  else return false;
  return true;
}

// "All three" links the channels (each takes the first channel's values);
// a single channel unlinks them and shows that one.
void channelChosen(int index) {
  if (index < 0) return;
  if (index == 0) {
    shownChannel = 0;
    if (!model().linked()) model().setLinked(true);
  } else {
    shownChannel = index - 1;
    if (model().linked()) model().setLinked(false);
  }
}

bool control(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL) {
    if (!scrolled(page, reinterpret_cast<HWND>(lParam))) return false;
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_CHANNEL && HIWORD(wParam) == CBN_SELCHANGE) {
    channelChosen(selectedChoice(page, IDC_CHANNEL, false));
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_GAMMA_RESET && HIWORD(wParam) == BN_CLICKED) {
    model().requestReset();
    shownChannel = 0;
  } else {
    return false;
  }
  filling = true;
  showValues(page);
  filling = false;
  edited(page);
  if (model().resetPending())
    showResult(page, "Reset is pending: Apply or OK sets the identity ramp (gamma 1.00, no brightness change); "
                     "Cancel keeps the ramp in effect.");
  return true;
}

}  // namespace

const PageKind colourPage = {IDD_COLOUR, stale, load, fill, changed, apply, control};

}  // namespace kvpanel
