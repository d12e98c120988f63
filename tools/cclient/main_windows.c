/* kvhal_cclient.exe: the C client on Windows. The object comes from the
   registered KVHal.dll through COM, as any utility of the time gets it; the
   session (session.c) is the same on every system. */
#define COBJMACROS
#include <windows.h>
#include <objbase.h>
#include <stdio.h>

/* Defines the identifiers that kvhal.h declares, once for the program. */
#include <initguid.h>

#include "session.h"

int main(void) {
  IDisplayDevices* devices = NULL;
  HRESULT hr = CoInitialize(NULL);
  int status;
  if (FAILED(hr)) {
    printf("CoInitialize failed: 0x%08lx\n", (unsigned long)hr);
    return SESSION_NO_OBJECT;
  }
  hr = CoCreateInstance(&CLSID_DisplayHal, NULL, CLSCTX_INPROC_SERVER, &IID_IDisplayDevices,
                        (void**)&devices);
  if (hr == S_OK) {
    status = run_session(devices);
  } else {
    printf("The display-control object could not be created: 0x%08lx\n", (unsigned long)hr);
    status = SESSION_NO_OBJECT;
  }
  CoUninitialize();
  return status;
}
