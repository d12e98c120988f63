// The Settings page's monitor picture: the screen takes the chosen mode's
// proportions and the window on it shrinks as the resolution grows, at the
// picture sizes of 96 and 120 dpi.
#include <gtest/gtest.h>

#include "monitor_picture.h"

namespace {

using kvpanel::Box;
using kvpanel::layoutMonitorPicture;

bool inside(const Box& part, const Box& whole) {
  return part.left >= whole.left && part.top >= whole.top && part.right <= whole.right && part.bottom <= whole.bottom;
}

TEST(MonitorPicture, ScreenHasTheModesProportionsInsideTheCase) {
  struct Case {
    long width, height;
    unsigned long modeWidth, modeHeight;
  } cases[] = {
      {138, 97, 640, 480},  {138, 97, 1024, 768}, {138, 97, 1280, 1024}, {138, 97, 1600, 900},
      {172, 122, 800, 600}, {172, 122, 1280, 1024}, {60, 40, 640, 400},
  };
  for (const Case& c : cases) {
    kvpanel::MonitorPicture p = layoutMonitorPicture(c.width, c.height, c.modeWidth, c.modeHeight);
    Box control = {0, 0, c.width, c.height};
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " showing " << c.modeWidth << "x" << c.modeHeight);
    for (const Box& part : {p.body, p.neck, p.foot}) EXPECT_TRUE(inside(part, control));
    EXPECT_TRUE(inside(p.glass, p.body));
    EXPECT_TRUE(inside(p.screen, p.glass));
    EXPECT_TRUE(inside(p.window, p.screen));
    EXPECT_LE(p.body.bottom, p.neck.top);
    EXPECT_LE(p.neck.bottom, p.foot.top);
    // The screen fills the glass one way and keeps the mode's proportions
    // to the pixel the other way.
    EXPECT_TRUE(p.screen.width() == p.glass.width() || p.screen.height() == p.glass.height());
    double shown = static_cast<double>(p.screen.width()) / p.screen.height();
    double mode = static_cast<double>(c.modeWidth) / c.modeHeight;
    EXPECT_NEAR(mode, shown, mode * 1.5 / p.screen.height());
    // 320 by 240 desktop pixels of the mode's width and height.
    EXPECT_NEAR(320.0 / c.modeWidth * p.screen.width(), p.window.width(), 1.0);
    EXPECT_GT(p.titleHeight, 0);
    EXPECT_LT(p.titleHeight, p.window.height());
  }
}

TEST(MonitorPicture, WindowShrinksAsTheResolutionGrows) {
  long previous = 1000;
  for (unsigned long width : {640ul, 800ul, 1024ul, 1280ul, 1600ul}) {
    kvpanel::MonitorPicture p = layoutMonitorPicture(138, 97, width, width * 3 / 4);
    EXPECT_LT(p.window.width(), previous) << width;
    previous = p.window.width();
  }
}

TEST(MonitorPicture, NoModeLeavesTheScreenEmpty) {
  kvpanel::MonitorPicture p = layoutMonitorPicture(138, 97, 0, 0);
  EXPECT_EQ(0, p.screen.width());
  EXPECT_EQ(0, p.window.width());
  EXPECT_GT(p.glass.width(), 0);
  p = layoutMonitorPicture(0, 0, 1024, 768);  // a control not laid out yet
  EXPECT_EQ(0, p.screen.width());
}

}  // namespace
