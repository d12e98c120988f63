// The Screen area page: the viewport sizes, the viewport in effect, and its
// origin, panned with the buttons or the arrow keys on the pad.
#include "controls.h"
#include "names.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

ScreenAreaModel& model() { return panel.screenArea; }
bool stale() { return model().stale(panel.session); }
void load() { model().load(panel.session); }
bool changed() { return model().loadedFor(panel.session) && model().changed(); }

// The four buttons are listed so that fill() can enable or disable them together, on the same
// canPan() test as the pad.
const int kPanButtons[] = {IDC_PAN_LEFT, IDC_PAN_RIGHT, IDC_PAN_UP, IDC_PAN_DOWN};

// Writes the origin as text and has the pad repainted. The pad reads the model itself when it
// paints, so invalidating it is enough to move its frame.
void showOrigin(HWND page) {
  char text[40];
  TextWriter words(text, sizeof text);
  if (model().canPan()) words.number(model().originX()).add(", ").number(model().originY());
  else words.add("not reported");
  setText(page, IDC_ORIGIN_TEXT, text);
  InvalidateRect(GetDlgItem(page, IDC_PAN), nullptr, TRUE);
}

// Rows are added in the model's order, so the selected row can go straight to chooseSize() as an
// index.
void fill(HWND page) {
  const ScreenAreaModel& m = model();
  clearChoices(page, IDC_SIZES, true);
  for (DWORD i = 0; i < m.sizeCount(); ++i) {
    char text[32];
    TextWriter words(text, sizeof text);
    writeSize(words, m.size(i).Width, m.size(i).Height);
    addChoice(page, IDC_SIZES, true, text);
  }
  selectChoice(page, IDC_SIZES, true, m.chosenSize());
  char text[32];
  TextWriter words(text, sizeof text);
  // This text shows viewport(), while the pad draws chosenRecord(). Picking another size therefore
  // changes the pad at once and leaves this text alone until the next fill().
  writeSize(words, m.viewport().Width, m.viewport().Height);
  setText(page, IDC_VIEWPORT_TEXT, text);
  setText(page, IDC_AREA_NOTE, m.note());
  enable(page, IDC_SIZES, m.canChooseSize());
  enable(page, IDC_PAN, m.canPan());
  for (int button : kPanButtons) enable(page, button, m.canPan());
  showOrigin(page);
}

Outcome restore() { return model().restore(panel.session); }

LONG apply(HWND page) {
  if (!model().loadedFor(panel.session) || !model().changed()) return PSNRET_NOERROR;
  return settleChange(page, model().apply(panel.session), restore);
}

// Handles the pan buttons and the pad's arrow keys alike, since the pad sends its parent the
// matching button's BN_CLICKED. VK_LEFT, for example, arrives as IDC_PAN_LEFT and ends in pan(-1,
// 0).
bool control(HWND page, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return false;
  int id = LOWORD(wParam);
  if (id == IDC_SIZES && HIWORD(wParam) == LBN_SELCHANGE) {
    model().chooseSize(selectedChoice(page, IDC_SIZES, true));
  } else if (HIWORD(wParam) == BN_CLICKED && (id == IDC_PAN_LEFT || id == IDC_PAN_RIGHT)) {
    model().pan(id == IDC_PAN_LEFT ? -1 : 1, 0);
  } else if (HIWORD(wParam) == BN_CLICKED && (id == IDC_PAN_UP || id == IDC_PAN_DOWN)) {
    // Up is negative because the origin is measured from the top of the desktop, as the pad draws
    // it.
    model().pan(0, id == IDC_PAN_UP ? -1 : 1);
  } else {
    return false;
  }
  // Needed after a size choice as well as a pan, because the pad draws both the size and the
  // origin.
  showOrigin(page);
  edited(page);
  return true;
}

}  // namespace

const PageKind screenAreaPage = {IDD_SCREEN_AREA, stale, load, fill, changed, apply, control};

}  // namespace kvpanel
