// Screenshots of the panel's windows, read back from the screen as the
// display shows them, written as binary PPM files (the session script turns
// them into PNG), and the checks that tell a rendered page from a blank one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace panel_test {

struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;  // row by row, top first
  COLORREF at(int x, int y) const { return pixels[y * width + x]; }
};

// The window as shown, once two readings in a row agree (it has finished
// painting); false when it never settled.
bool capture(HWND window, Picture& picture);
bool writePpm(const Picture& picture, const std::string& path);

// Share of the pixels inside `area` (window coordinates of `picture`) that
// have exactly `colour`.
double share(const Picture& picture, const RECT& area, COLORREF colour);
// The smallest rectangle inside `area` that holds every pixel of `colour`
// (empty when there is none).
RECT bounds(const Picture& picture, const RECT& area, COLORREF colour);

}  // namespace panel_test
