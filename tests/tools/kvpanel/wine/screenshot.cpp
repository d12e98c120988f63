/*
 * Copies a window's rectangle from the screen into a Picture, saves pictures as PPM and measures
 * where a colour lies in them. capture calls read until two readings match; share and bounds then
 * work on the finished picture, whose origin is the window's top left corner, frame included.
 */
#include "screenshot.h"

#include <stdio.h>

namespace panel_test {

namespace {

// The source is the screen, not the window, so whatever lies over the window is in the picture
// too.
bool read(HWND window, Picture& picture) {
  RECT frame;
  if (!GetWindowRect(window, &frame)) return false;
  int width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  bool copied = BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY) != FALSE;
  // GDI may batch drawing calls; the flush completes the copy before the bits are read directly.
  GdiFlush();
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<size_t>(width) * height);
  const BYTE* p = static_cast<const BYTE*>(bits);
  // At 32 bits a row needs no padding, so pixel i starts at byte 4 * i, stored blue, green, red.
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = RGB(p[4 * i + 2], p[4 * i + 1], p[4 * i]);
  // The bitmap has to leave the memory DC before it is deleted.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return copied;
}

}  // namespace

bool capture(HWND window, Picture& picture) {
  Picture last;
  for (int attempt = 0; attempt < 20; ++attempt) {
    Sleep(150);
    if (!read(window, picture)) return false;
    // Equal pixels alone could match across shapes, 2 by 6 and 3 by 4 both having 12; with equal
    // width the height agrees too.
    if (attempt > 0 && picture.width == last.width && picture.pixels == last.pixels) return true;
    last = picture;
  }
  return false;
}

bool writePpm(const Picture& picture, const std::string& path) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
  for (COLORREF pixel : picture.pixels) {
    unsigned char rgb[3] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    fwrite(rgb, 1, 3, file);
  }
  return fclose(file) == 0;
}

double share(const Picture& picture, const RECT& area, COLORREF colour) {
  long matching = 0, total = 0;
  for (int y = area.top; y < area.bottom && y < picture.height; ++y)
    for (int x = area.left; x < area.right && x < picture.width; ++x) {
      // Points outside the picture count in neither number, so an area half off the picture is
      // judged by the half inside.
      if (x < 0 || y < 0) continue;
      ++total;
      if (picture.at(x, y) == colour) ++matching;
    }
  return total ? static_cast<double>(matching) / total : 0.0;
}

RECT bounds(const Picture& picture, const RECT& area, COLORREF colour) {
  // Starts inside out, so the first match sets all four edges: one pixel at (5, 7) gives 5, 7, 6,
  // 8, right and bottom being exclusive.
  RECT found = {area.right, area.bottom, area.left, area.top};
  for (int y = area.top > 0 ? area.top : 0; y < area.bottom && y < picture.height; ++y)
    for (int x = area.left > 0 ? area.left : 0; x < area.right && x < picture.width; ++x) {
      if (picture.at(x, y) != colour) continue;
      if (x < found.left) found.left = x;
      if (y < found.top) found.top = y;
      if (x + 1 > found.right) found.right = x + 1;
      if (y + 1 > found.bottom) found.bottom = y + 1;
    }
  if (found.right <= found.left) found = {0, 0, 0, 0};
  return found;
}

}  // namespace panel_test
