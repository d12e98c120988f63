/*
 * Turns a window of the panel into a picture and judges from its pixels whether the window was
 * really drawn. A sheet or a dialog goes through one path: activate the title bar, capture,
 * compare the share of system colours in the body and caption rectangles, then write the picture
 * to disk. Rectangles are converted from screen to picture coordinates first, and failures go to
 * the test's check counters.
 */
#include "panel_checks.h"

#include <stdio.h>

namespace panel_test {

namespace {

// The area of `inner` inside `outer`'s screenshot.
RECT areaOf(HWND outer, HWND inner) {
  // The picture's origin is the outer frame's corner: a frame at (100, 100) and a page at (110,
  // 130) give a top left of (10, 30).
  RECT frame, area;
  GetWindowRect(outer, &frame);
  GetWindowRect(inner, &area);
  OffsetRect(&area, -frame.left, -frame.top);
  return area;
}

// The caption strip: from the frame's top to the client area.
RECT captionOf(HWND window) {
  RECT frame;
  GetWindowRect(window, &frame);
  POINT client = {0, 0};
  ClientToScreen(window, &client);
  RECT strip = {client.x - frame.left, 3, frame.right - frame.left - (client.x - frame.left), client.y - frame.top};
  return strip;
}

void checkRendered(const Picture& picture, const RECT& body, const RECT& caption, const char* name) {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  double faceShare = share(picture, body, face);
  double textShare = share(picture, body, GetSysColor(COLOR_BTNTEXT));
  double captionShare = share(picture, caption, GetSysColor(COLOR_ACTIVECAPTION));
  printf("    %s: face %.0f%%, text %.1f%%, active caption %.0f%%\n", name, 100 * faceShare, 100 * textShare,
         100 * captionShare);
  CHECK_U32(RGB(192, 192, 192), face);  // the classic look is in effect
  CHECK(faceShare > 0.4);               // the page drew its face
  CHECK(textShare > 0.003);             // and text on it
  CHECK(captionShare > 0.3);            // under an active title bar
}

void shoot(HWND window, HWND body, const Shots& shots, const char* name) {
  // Draws the title bar as active even when another window has the focus; the caption share
  // checked later depends on it.
  SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
  Picture picture;
  bool captured = capture(window, picture);
  CHECK(captured);
  if (!captured) return;
  checkRendered(picture, areaOf(window, body), captionOf(window), name);
  CHECK(writePpm(picture, shots.folder + "\\" + name + ".ppm"));
}

}  // namespace

// A text shorter than `start` compares unequal, and an empty `start` matches everything.
bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

void checkStarts(const std::string& start, const std::string& text, const char* file, int line) {
  bool starts = startsWith(text, start);
  ::winecheck::check(starts, file, line, ("starts with \"" + start + "\"").c_str());
  if (!starts) printf("    got \"%s\"\n", text.c_str());
}

void shootSheet(HWND sheet, const Shots& shots, const char* name) { shoot(sheet, currentPage(sheet), shots, name); }

void shootDialog(HWND dialog, const Shots& shots, const char* name) { shoot(dialog, dialog, shots, name); }

}  // namespace panel_test
