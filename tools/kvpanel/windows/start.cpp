// kvpanel.exe's entry point. The program links no C or C++ runtime (as the
// DLL), so this is its first code: there is no runtime start-up to run and
// nothing to tear down but the process.
#include "panel.h"

extern "C" void kvpanelStart() { ExitProcess(kvpanel::runPanel()); }
