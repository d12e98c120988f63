/* kvhal.h from C, as check_header.sh compiles it (C89 or C99, -Wall -Wextra
   -pedantic -Werror): twice, once as the program's one file that includes
   <initguid.h> (KVHAL_DEFINE_IDS) and once as any other file, then linked. */
#define COBJMACROS
#include <windows.h>
#ifdef KVHAL_DEFINE_IDS
#include <initguid.h>
#endif
#include "kvhal.h"

HalResult current_mode_defining(IDisplayDevices* devices, DWORD* width, DWORD* height, DWORD* bits);
HalResult current_mode_using(IDisplayDevices* devices, DWORD* width, DWORD* height, DWORD* bits);

#ifdef KVHAL_DEFINE_IDS
#define CURRENT_MODE current_mode_defining
#else
#define CURRENT_MODE current_mode_using
#endif

/* The call macros, an identifier, a record array and the constants. */
HalResult CURRENT_MODE(IDisplayDevices* devices, DWORD* width, DWORD* height, DWORD* bits) {
  static DisplayModeRecord modes[KVHAL_MAX_MODES];
  IDisplayModes* display_modes = NULL;
  LONG count = 0;
  HalResult result;
  if (IDisplayDevices_QueryInterface(devices, &IID_IDisplayModes, (void**)&display_modes) != S_OK)
    return HAL_FAIL;
  result = IDisplayModes_EnumModes(display_modes, &count, modes);
  if (result == HAL_OK) result = IDisplayModes_GetCurrentMode(display_modes, width, height, bits);
  IDisplayModes_Release(display_modes);
  return result;
}

#ifdef KVHAL_DEFINE_IDS
int main(int argc, char** argv) {
  DWORD width = 0, height = 0, bits = 0;
  (void)argv;
  if (argc > 1000) return (int)(current_mode_defining(NULL, &width, &height, &bits) +
                                current_mode_using(NULL, &width, &height, &bits));
  return 0;
}
#endif
