// Module-wide state of the COM server: what decides whether the library may
// be unloaded, and the instance handle registration needs for its own path.
#pragma once

#include "platform.h"

// Count of LockServer locks (LockServer(TRUE) minus LockServer(FALSE)); may
// go below zero, which keeps the module loaded like a held lock.
extern LONG g_lockCount;

// The module's instance handle, recorded by DllMain on process attach.
extern HINSTANCE g_moduleInstance;

// The entry routine: records the instance handle on process attach; TRUE always.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
