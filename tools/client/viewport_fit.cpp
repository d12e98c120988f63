/*
 * Compares each side separately; equal sizes fit, and one zero desktop side accepts everything.
 */
#include "viewport_fit.h"

namespace client {

bool viewportFits(DWORD width, DWORD height, DWORD desktopWidth, DWORD desktopHeight) {
  if (desktopWidth == 0 || desktopHeight == 0) return true;
  return width <= desktopWidth && height <= desktopHeight;
}

}  // namespace client
