/*
 * Computes the picture from the control's size downwards: stand and case first, then the glass
 * inside the bezel, the mode's screen fitted to the glass, and last the window on that screen. All
 * of it is integer arithmetic with small minimums, so that parts do not vanish in a small control.
 */
#include "monitor_picture.h"

namespace kvpanel {

namespace {

long atLeast(long value, long least) { return value > least ? value : least; }
long atMost(long value, long most) { return value < most ? value : most; }

Box centred(long width, long height, const Box& in) {
  long left = in.left + (in.width() - width) / 2, top = in.top + (in.height() - height) / 2;
  return {left, top, left + width, top + height};
}

// The largest box of `width` by `height` proportions that fits `in`, centred.
Box fitted(long width, long height, const Box& in) {
  // An empty box stands for "no mode" or "no glass"; layoutMonitorPicture() recognises it by its
  // zero width.
  if (width <= 0 || height <= 0 || in.width() <= 0 || in.height() <= 0) return {in.left, in.top, in.left, in.top};
  long w = in.width(), h = in.height();
  // Compares proportions by cross-multiplying, without fractions. For glass of 168 by 126 and a
  // 1280 by 1024 mode, 168 * 1024 exceeds 126 * 1280, so the height rules and the width becomes
  // 157, with bars at the sides.
  if (w * height > h * width) w = h * width / height;
  else h = w * height / width;
  return centred(atLeast(w, 1), atLeast(h, 1), in);
}

// `part` of `whole` desktop pixels, in picture pixels `span` wide.
long scaled(long part, long whole, long span) { return whole > 0 ? part * span / whole : 0; }

}  // namespace

MonitorPicture layoutMonitorPicture(long width, long height, unsigned long modeWidth, unsigned long modeHeight) {
  MonitorPicture p = {};
  long neck = atLeast(height / 10, 2), foot = atLeast(height / 14, 2);
  long caseHeight = atLeast(height - foot - neck, 0);
  // A bezel round 4:3 glass, the proportions of the era's monitors (a
  // deeper bezel below it), narrowed when the control is narrow.
  long bezel = atLeast(caseHeight / 10, 3);
  long glassHeight = atLeast(caseHeight - bezel - bezel * 3 / 2, 0);
  // A control 400 by 200 gives a case height of 166, a bezel of 16 and glass 126 high; 126 * 4 / 3
  // + 32 makes the case 200 wide.
  long caseWidth = atMost(width, glassHeight * 4 / 3 + 2 * bezel);
  p.body = centred(caseWidth, caseHeight, {0, 0, width, caseHeight});
  p.glass = {p.body.left + bezel, p.body.top + bezel, p.body.right - bezel, p.body.top + bezel + glassHeight};
  // In a very narrow control the two bezels are wider than the case; the glass is then empty
  // rather than inside out.
  if (p.glass.right < p.glass.left) p.glass.right = p.glass.left;
  long neckWidth = atLeast(caseWidth / 4, 2), footWidth = atLeast(caseWidth * 2 / 3, 4);
  p.neck = centred(neckWidth, neck, {0, caseHeight, width, caseHeight + neck});
  p.foot = centred(footWidth, foot, {0, caseHeight + neck, width, caseHeight + neck + foot});
  long mw = static_cast<long>(modeWidth), mh = static_cast<long>(modeHeight);
  p.screen = fitted(mw, mh, p.glass);
  if (p.screen.width() == 0) {
    p.window = p.screen;
    return p;
  }
  long sw = p.screen.width(), sh = p.screen.height();
  long left = p.screen.left + sw / 8, top = p.screen.top + sh / 8;
  p.window = {left, top, left + atLeast(scaled(kPictureWindowWidth, mw, sw), 3),
              top + atLeast(scaled(kPictureWindowHeight, mh, sh), 3)};
  // The window starts an eighth in from the screen's corner, so in a 320 pixel wide mode, where it
  // is as wide as the desktop, it would run past the edge.
  if (p.window.right > p.screen.right) p.window.right = p.screen.right;
  if (p.window.bottom > p.screen.bottom) p.window.bottom = p.screen.bottom;
  p.titleHeight = atLeast(scaled(18, mh, sh), 2);
  return p;
}

}  // namespace kvpanel
