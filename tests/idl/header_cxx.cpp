// kvhal.h from C++, as check_header.sh compiles it (C++98 or C++17, -Wall
// -Wextra -pedantic -Werror): twice, once as the program's one file that
// includes <initguid.h> (KVHAL_DEFINE_IDS) and once as any other file, then
// linked.
#include <windows.h>
#ifdef KVHAL_DEFINE_IDS
#include <initguid.h>
#endif
#include "kvhal.h"

HalResult currentModeDefining(IDisplayDevices* devices, DWORD* width, DWORD* height, DWORD* bits);
HalResult currentModeUsing(IDisplayDevices* devices, DWORD* width, DWORD* height, DWORD* bits);

#ifdef KVHAL_DEFINE_IDS
#define CURRENT_MODE currentModeDefining
#else
#define CURRENT_MODE currentModeUsing
#endif

// The methods, an identifier, a record array and the constants.
HalResult CURRENT_MODE(IDisplayDevices* devices, DWORD* width, DWORD* height, DWORD* bits) {
  static DisplayModeRecord modes[KVHAL_MAX_MODES];
  IDisplayModes* displayModes = NULL;
  LONG count = 0;
  if (devices->QueryInterface(IID_IDisplayModes, (void**)&displayModes) != S_OK) return HAL_FAIL;
  HalResult result = displayModes->EnumModes(&count, modes);
  if (result == HAL_OK) result = displayModes->GetCurrentMode(width, height, bits);
  displayModes->Release();
  return result;
}

#ifdef KVHAL_DEFINE_IDS
int main(int argc, char**) {
  DWORD width = 0, height = 0, bits = 0;
  if (argc > 1000)
    return (int)(currentModeDefining(NULL, &width, &height, &bits) +
                 currentModeUsing(NULL, &width, &height, &bits));
  return 0;
}
#endif
