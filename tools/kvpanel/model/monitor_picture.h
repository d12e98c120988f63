// The Settings page's picture of a monitor whose screen shows the desktop
// of the chosen mode: where each part goes in a control of a given size.
// The screen has the mode's proportions (black bars where the glass is of
// other proportions), and a window of a fixed size in desktop pixels stands
// on it, so that it looks smaller as the resolution grows.
#pragma once

namespace kvpanel {

struct Box {
  long left, top, right, bottom;
  long width() const { return right - left; }
  long height() const { return bottom - top; }
};

struct MonitorPicture {
  Box body;     // the case
  Box glass;    // inside the bezel
  Box screen;   // the desktop, centred on the glass; empty without a mode
  Box window;   // the window on the desktop, with its title bar on top
  long titleHeight;
  Box neck, foot;  // the stand
};

// The window on the pictured desktop, in desktop pixels.
constexpr long kPictureWindowWidth = 320, kPictureWindowHeight = 240;

MonitorPicture layoutMonitorPicture(long width, long height, unsigned long modeWidth, unsigned long modeHeight);

}  // namespace kvpanel
