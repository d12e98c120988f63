// A DLL for the binder's tests. It imports one function the emulation
// serves (USER32 GetSystemMetrics) and one it does not (KERNEL32
// GetTickCount), and exports a function that calls each. Built as KVHal.dll
// is: no runtime, entry DllMain.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

extern "C" __declspec(dllexport) int probeSystemMetric(int index) { return GetSystemMetrics(index); }

extern "C" __declspec(dllexport) DWORD probeTickCount() { return GetTickCount(); }
