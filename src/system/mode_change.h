// The display mode change every mode change goes through, the mapping of its
// answer to a HalResult, and the DEVMODE it is given.
#pragma once

#include "kvhal.h"
#include "platform.h"

// Makes a display mode change for the device `deviceName` (a DeviceName):
// ChangeDisplaySettingsA on Windows 95, the looked-up
// ChangeDisplaySettingsExA otherwise, which addresses the primary display by
// a null name when `deviceName` is a primary-display alias
// (isPrimaryDisplayAlias). Answers the system's DISP_CHANGE_* result.
LONG changeDisplayMode(const CHAR* deviceName, DEVMODEA* mode, DWORD flags);

// System mode-change answer -> HalResult. Every failure answer (negative)
// reads as a failure.
HalResult mapModeChangeResult(LONG answer);

// A cleared 156-byte DEVMODEA with dmSize set.
void prepareDevMode(DEVMODEA* mode);
