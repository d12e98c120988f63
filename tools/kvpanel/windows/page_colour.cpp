// The Colour page: gamma and brightness per channel or linked, the curves
// painted as they stand, Apply and Reset (a pending change until applied).
#include "controls.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

ColourModel& model() { return panel.colour; }
bool stale() { return model().stale(panel.session); }
void load() { model().load(panel.session); }
bool changed() { return model().loadedFor(panel.session) && model().changed(); }

// A ramp that was not read shows no values.
void showValues(HWND page) {
  const ColourModel& m = model();
  bool read = m.supported();
  for (int c = 0; c < kChannels; ++c) {
    setTrackbarPosition(page, IDC_GAMMA(c), m.gamma(c));
    setTrackbarPosition(page, IDC_BRIGHTNESS(c), m.brightness(c));
    char text[16];
    setText(page, IDC_GAMMA_TEXT(c), read ? TextWriter(text, sizeof text).hundredths(m.gamma(c)).text() : "");
    TextWriter percent(text, sizeof text);
    if (m.brightness(c) > 0) percent.add("+");
    setText(page, IDC_BRIGHTNESS_TEXT(c), read ? percent.number(m.brightness(c)).add("%").text() : "");
  }
  InvalidateRect(GetDlgItem(page, IDC_CURVES), nullptr, TRUE);
}

void fill(HWND page) {
  const ColourModel& m = model();
  bool active = m.supported();
  for (int c = 0; c < kChannels; ++c) {
    setTrackbar(page, IDC_GAMMA(c), kGammaMin, kGammaMax, m.gamma(c));
    SendDlgItemMessageA(page, IDC_GAMMA(c), TBM_SETPAGESIZE, 0, 10);
    setTrackbar(page, IDC_BRIGHTNESS(c), kBrightnessMin, kBrightnessMax, m.brightness(c));
    SendDlgItemMessageA(page, IDC_BRIGHTNESS(c), TBM_SETPAGESIZE, 0, 5);
    enable(page, IDC_GAMMA(c), active);
    enable(page, IDC_BRIGHTNESS(c), active);
  }
  CheckDlgButton(page, IDC_LINKED, m.linked() ? BST_CHECKED : BST_UNCHECKED);
  enable(page, IDC_LINKED, active);
  enable(page, IDC_GAMMA_RESET, active);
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
  for (int c = 0; c < kChannels; ++c) {
    if (id == IDC_GAMMA(c)) model().setGamma(c, trackbarPosition(page, id));
    else if (id == IDC_BRIGHTNESS(c)) model().setBrightness(c, trackbarPosition(page, id));
    else continue;
    return true;
  }
  return false;
}

bool control(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL) {
    if (!scrolled(page, reinterpret_cast<HWND>(lParam))) return false;
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_LINKED && HIWORD(wParam) == BN_CLICKED) {
    model().setLinked(IsDlgButtonChecked(page, IDC_LINKED) == BST_CHECKED);
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_GAMMA_RESET && HIWORD(wParam) == BN_CLICKED) {
    model().requestReset();
    CheckDlgButton(page, IDC_LINKED, BST_CHECKED);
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
