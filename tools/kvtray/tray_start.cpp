// kvtray.exe's entry point: no runtime start-up to run (see tray.cpp).
#include "tray.h"

extern "C" void kvtrayStart() { ExitProcess(kvtray::runTray()); }
