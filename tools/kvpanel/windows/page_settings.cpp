// The Settings page: a monitor showing the chosen mode's desktop, the
// resolution slider, the colour list with a sample of the chosen depth, the
// mode in effect. The slider's group has the name the
// system gives it: "Desktop area" on Windows 95, "Screen area" on 98.
#include "controls.h"
#include "names.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

SettingsModel& model() { return panel.settings; }
bool stale() { return model().stale(panel.session); }
void load() { model().load(panel.session); }
bool changed() { return model().loadedFor(panel.session) && model().changed(); }

// Sets the slider, its text and the depth list from the model, so the controls show what the model
// settled on, not what was last clicked. Both fill() and control() end their updates through it.
void showChoice(HWND page) {
  Mode chosen = model().chosen();
  char text[64];
  TextWriter words(text, sizeof text);
  writeSize(words, chosen.width, chosen.height);
  words.add(" pixels");
  setText(page, IDC_RESOLUTION_TEXT, model().canChoose() ? text : "");
  setTrackbarPosition(page, IDC_RESOLUTION, model().sliderPosition());
  selectChoice(page, IDC_DEPTH, false, model().depthIndex());
  // The sample and the preview paint from panel.settings, so they only need to be told to repaint.
  InvalidateRect(GetDlgItem(page, IDC_SAMPLE), nullptr, TRUE);
  InvalidateRect(GetDlgItem(page, IDC_PREVIEW), nullptr, TRUE);
}

// Windows 95 reports version 4.0 and Windows 98 reports 4.10, so the minor number tells them
// apart. The platform test is needed too, because Windows NT 4.0 also reports 4.0.
bool onWindows95() {
  OSVERSIONINFOA version = {};
  // GetVersionExA fails unless the structure's size is filled in beforehand.
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS &&
         version.dwMajorVersion == 4 && version.dwMinorVersion == 0;
}

void fill(HWND page) {
  const SettingsModel& m = model();
  // The slider's positions run from zero: five resolutions give 0 to 4, and an empty list gives 0
  // to 0 instead of ending at -1.
  int last = m.resolutionCount() > 0 ? m.resolutionCount() - 1 : 0;
  setTrackbar(page, IDC_RESOLUTION, 0, last, m.sliderPosition());
  clearChoices(page, IDC_DEPTH, false);
  for (int i = 0; i < m.depthCount(); ++i) {
    char name[40];
    TextWriter words(name, sizeof name);
    writeDepth(words, m.depth(i));
    addChoice(page, IDC_DEPTH, false, name);
  }
  char text[96];
  TextWriter words(text, sizeof text);
  Mode inEffect = m.inEffect();
  // A width of zero stands for a mode in effect that isn't known.
  if (inEffect.width) writeMode(words, inEffect.width, inEffect.height, inEffect.bitsPerPixel);
  else words.add("not reported");
  setText(page, IDC_MODE_IN_EFFECT, text);
  enable(page, IDC_RESOLUTION, m.canChoose());
  enable(page, IDC_DEPTH, m.canChoose());
  setText(page, IDC_SETTINGS_NOTE, m.note());
  // Comes last because it selects a depth, which needs the list filled above.
  showChoice(page);
}

Outcome restore() { return model().restore(panel.session); }

LONG apply(HWND page) {
  if (!model().loadedFor(panel.session) || !model().changed()) return PSNRET_NOERROR;
  return settleChange(page, model().apply(panel.session), restore);
}

bool control(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The ampersand makes D the group's keyboard mnemonic.
    if (onWindows95()) setText(page, IDC_AREA_GROUP, "&Desktop area");
    return true;
  }
  // A trackbar reports movement through WM_HSCROLL with its own window handle in lParam, so the
  // control is identified from that handle and not from wParam.
  if (message == WM_HSCROLL && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_RESOLUTION) {
    model().moveSlider(trackbarPosition(page, IDC_RESOLUTION));
  } else if (message == WM_COMMAND && LOWORD(wParam) == IDC_DEPTH && HIWORD(wParam) == CBN_SELCHANGE) {
    model().chooseDepth(selectedChoice(page, IDC_DEPTH, false));
  } else {
    return false;
  }
  // Writing the controls back from the model is marked as the program's doing; the flag is cleared
  // before edited() records the user's change.
  filling = true;
  showChoice(page);
  filling = false;
  edited(page);
  return true;
}

}  // namespace

const PageKind settingsPage = {IDD_SETTINGS, stale, load, fill, changed, apply, control};

}  // namespace kvpanel
