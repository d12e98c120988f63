// Which viewport sizes a client offers or sets: the one rule of kvctl's
// `viewport set` and the panel's Screen area page. Builds without a C++
// runtime.
#pragma once

#include "kvhal.h"

namespace client {

// A viewport shows part of the desktop of the mode in effect: a size the
// driver lists fits when it is no larger than that desktop either way. A
// desktop of unknown size (0) takes any listed size.
bool viewportFits(DWORD width, DWORD height, DWORD desktopWidth, DWORD desktopHeight);

}  // namespace client
