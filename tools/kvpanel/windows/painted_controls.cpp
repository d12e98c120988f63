// The controls the pages paint themselves: the pan pad of the Viewport page
// (the desktop with the chosen viewport on it; the arrow keys pan), the
// monitor picture and the colour sample of the Settings page (the chosen
// mode's desktop; a spectrum in the chosen depth's steps) and the gamma
// curves of the Colour page. They draw the models as they stand and use the
// system's colours.
#include "monitor_picture.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

const char kPanClass[] = "KVPanelPan";
const char kCurvesClass[] = "KVPanelCurves";
const char kSampleClass[] = "KVPanelSample";
const char kPreviewClass[] = "KVPanelPreview";

LONG scaled(LONG value, LONG from, LONG to) { return from > 0 ? value * to / from : 0; }

void paintPan(HWND control, HDC dc) {
  RECT area;
  GetClientRect(control, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  const ScreenAreaModel& model = panel.screenArea;
  Mode desktop = model.desktop();
  ResolutionRecord viewport = model.chosenRecord();
  LONG width = static_cast<LONG>(desktop.width), height = static_cast<LONG>(desktop.height);
  if (width <= 0 || height <= 0) return;
  // The larger of desktop and viewport fills the pad, keeping its proportions.
  LONG spanX = width > static_cast<LONG>(viewport.Width) ? width : static_cast<LONG>(viewport.Width);
  LONG spanY = height > static_cast<LONG>(viewport.Height) ? height : static_cast<LONG>(viewport.Height);
  LONG padX = area.right - 8, padY = area.bottom - 8;
  if (spanX * padY > spanY * padX) padY = scaled(spanY, spanX, padX);
  else padX = scaled(spanX, spanY, padY);
  RECT screen = {4, 4, 4 + scaled(width, spanX, padX), 4 + scaled(height, spanY, padY)};
  FillRect(dc, &screen, GetSysColorBrush(COLOR_BACKGROUND));
  FrameRect(dc, &screen, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT shown = {4 + scaled(model.originX(), spanX, padX), 4 + scaled(model.originY(), spanY, padY), 0, 0};
  shown.right = shown.left + scaled(static_cast<LONG>(viewport.Width), spanX, padX);
  shown.bottom = shown.top + scaled(static_cast<LONG>(viewport.Height), spanY, padY);
  bool active = IsWindowEnabled(control) != FALSE;
  FrameRect(dc, &shown, GetSysColorBrush(active ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT));
  InflateRect(&shown, -1, -1);
  FrameRect(dc, &shown, GetSysColorBrush(active ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT));
  if (GetFocus() == control) {
    RECT focus = area;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }
}

// The arrow keys act as the page's Left, Right, Up and Down buttons.
int panButtonFor(WPARAM key) {
  switch (key) {
    case VK_LEFT: return IDC_PAN_LEFT;
    case VK_RIGHT: return IDC_PAN_RIGHT;
    case VK_UP: return IDC_PAN_UP;
    case VK_DOWN: return IDC_PAN_DOWN;
    default: return 0;
  }
}

LRESULT CALLBACK panProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      int button = panButtonFor(wParam);
      if (!button) break;
      SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(control));
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(control);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(control, &paint);
      paintPan(control, dc);
      EndPaint(control, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(control, message, wParam, lParam);
}

void paintCurves(HWND control, HDC dc) {
  RECT area;
  GetClientRect(control, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  const ColourModel& model = panel.colour;
  if (!model.supported()) return;  // no ramp was read: no curves to draw
  LONG width = area.right - 1, height = area.bottom - 1;
  HPEN grid = CreatePen(PS_DOT, 1, GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ previous = SelectObject(dc, grid);
  MoveToEx(dc, 0, height, nullptr);
  LineTo(dc, width, 0);
  const COLORREF colours[kChannels] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
  for (int c = 0; c < kChannels; ++c) {
    HPEN pen = CreatePen(PS_SOLID, 1, colours[c]);
    SelectObject(dc, pen);
    DeleteObject(grid);
    grid = pen;
    POINT points[KVHAL_GAMMA_ENTRIES];
    const BYTE* curve = model.curve(c);
    for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
      points[i].x = i * width / 255;
      points[i].y = height - curve[i] * height / 255;
    }
    Polyline(dc, points, KVHAL_GAMMA_ENTRIES);
  }
  SelectObject(dc, previous);
  DeleteObject(grid);
}

// One channel, 0 to 255, cut to the steps `bits` bits give.
int quantize(int value, int bits) {
  if (bits >= 8) return value;
  int steps = (1 << bits) - 1;
  return (value * steps + 127) / 255 * 255 / steps;
}

// The spectrum at `x` of `width`: red, yellow, green, cyan, blue, magenta.
COLORREF spectrum(LONG x, LONG width, DWORD bitsPerPixel) {
  int position = width > 1 ? static_cast<int>(x * 1530 / (width - 1)) : 0;
  int part = position / 255, within = position % 255;
  int r = 0, g = 0, b = 0;
  switch (part) {
    case 0: r = 255, g = within; break;
    case 1: r = 255 - within, g = 255; break;
    case 2: g = 255, b = within; break;
    case 3: g = 255 - within, b = 255; break;
    case 4: r = within, b = 255; break;
    default: r = 255, b = 255 - within; break;
  }
  int red = 8, green = 8, blue = 8;
  if (bitsPerPixel <= 1) red = green = blue = 1;
  else if (bitsPerPixel <= 4) red = green = blue = 1;
  else if (bitsPerPixel <= 8) red = 3, green = 3, blue = 2;
  else if (bitsPerPixel <= 15) red = green = blue = 5;
  else if (bitsPerPixel <= 16) red = 5, green = 6, blue = 5;
  return RGB(quantize(r, red), quantize(g, green), quantize(b, blue));
}

void paintSample(HWND control, HDC dc) {
  RECT area;
  GetClientRect(control, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
  if (!panel.settings.canChoose() || !IsWindowEnabled(control)) return;
  DWORD depth = panel.settings.chosen().bitsPerPixel;
  for (LONG x = 0; x < area.right; ++x) {
    HPEN pen = CreatePen(PS_SOLID, 1, spectrum(x, area.right, depth));
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, x, area.bottom);
    SelectObject(dc, previous);
    DeleteObject(pen);
  }
}

void fill(HDC dc, const Box& box, int colour) {
  RECT area = {box.left, box.top, box.right, box.bottom};
  FillRect(dc, &area, GetSysColorBrush(colour));
}

// A raised (or, with `sunken`, a sunken) edge of two pixels around `box`,
// in the colours the system gives three-dimensional elements.
void edge(HDC dc, const Box& box, bool sunken) {
  const int outer[2] = {sunken ? COLOR_3DSHADOW : COLOR_3DLIGHT, sunken ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW};
  const int inner[2] = {sunken ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT, sunken ? COLOR_3DLIGHT : COLOR_3DSHADOW};
  for (int ring = 0; ring < 2; ++ring) {
    const int* colours = ring == 0 ? outer : inner;
    Box b = {box.left + ring, box.top + ring, box.right - ring, box.bottom - ring};
    fill(dc, {b.left, b.top, b.right, b.top + 1}, colours[0]);
    fill(dc, {b.left, b.top, b.left + 1, b.bottom}, colours[0]);
    fill(dc, {b.left, b.bottom - 1, b.right, b.bottom}, colours[1]);
    fill(dc, {b.right - 1, b.top, b.right, b.bottom}, colours[1]);
  }
}

void raisedPart(HDC dc, const Box& box) {
  fill(dc, box, COLOR_3DFACE);
  edge(dc, box, false);
}

// The monitor with the chosen (not yet applied) mode's desktop on its
// screen; the screen stays dark when no mode can be chosen.
void paintPreview(HWND control, HDC dc) {
  RECT area;
  GetClientRect(control, &area);
  FillRect(dc, &area, GetSysColorBrush(COLOR_3DFACE));
  const SettingsModel& model = panel.settings;
  bool on = model.canChoose() && IsWindowEnabled(control);
  Mode chosen = on ? model.chosen() : Mode{0, 0, 0};
  MonitorPicture picture = layoutMonitorPicture(area.right, area.bottom, chosen.width, chosen.height);
  raisedPart(dc, picture.foot);
  raisedPart(dc, picture.neck);
  raisedPart(dc, picture.body);
  Box bezel = {picture.glass.left - 2, picture.glass.top - 2, picture.glass.right + 2, picture.glass.bottom + 2};
  edge(dc, bezel, true);
  fill(dc, picture.glass, COLOR_3DDKSHADOW);  // the glass, dark where no desktop shows
  if (picture.screen.width() == 0) return;
  fill(dc, picture.screen, COLOR_BACKGROUND);
  const Box& w = picture.window;
  fill(dc, w, COLOR_WINDOWFRAME);
  fill(dc, {w.left + 1, w.top + 1, w.right - 1, w.bottom - 1}, COLOR_WINDOW);
  fill(dc, {w.left + 1, w.top + 1, w.right - 1, w.top + 1 + picture.titleHeight}, COLOR_ACTIVECAPTION);
}

// The window procedure of a control that only paints.
template <void (*paintControl)(HWND, HDC)>
LRESULT CALLBACK paintOnlyProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    paintControl(control, dc);
    EndPaint(control, &paint);
    return 0;
  }
  return DefWindowProcA(control, message, wParam, lParam);
}

bool registerClass(HINSTANCE instance, const char* name, WNDPROC procedure) {
  WNDCLASSA type = {};
  type.style = CS_HREDRAW | CS_VREDRAW;
  type.lpfnWndProc = procedure;
  type.hInstance = instance;
  type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  type.lpszClassName = name;
  return RegisterClassA(&type) != 0;
}

}  // namespace

bool registerPaintedControls(HINSTANCE instance) {
  return registerClass(instance, kPanClass, panProcedure) && registerClass(instance, kCurvesClass, paintOnlyProcedure<paintCurves>) &&
         registerClass(instance, kSampleClass, paintOnlyProcedure<paintSample>) &&
         registerClass(instance, kPreviewClass, paintOnlyProcedure<paintPreview>);
}

void unregisterPaintedControls(HINSTANCE instance) {
  UnregisterClassA(kPanClass, instance);
  UnregisterClassA(kCurvesClass, instance);
  UnregisterClassA(kSampleClass, instance);
  UnregisterClassA(kPreviewClass, instance);
}

}  // namespace kvpanel
