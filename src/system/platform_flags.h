// PlatformFlags: the boot mode and the Windows version, as one word of bits.
#pragma once

#include "platform.h"

// PlatformFlags bits.
const DWORD PF_NORMAL_BOOT = 0x1;
const DWORD PF_SAFE_BOOT = 0x2;
const DWORD PF_WIN95 = 0x10;
const DWORD PF_WIN98 = 0x20;
const DWORD PF_BUILD_950 = 0x10000;

// Boot mode and Windows version, worked out anew on every call.
DWORD PlatformFlags();
