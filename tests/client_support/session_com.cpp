// The session's object from COM's runtime: Windows programs only (the host
// emulation serves no CoCreateInstance).
#include "client_support/session.h"

#if defined(_WIN32)
#include <objbase.h>

namespace support {

HRESULT Session::coCreateInstance() {
  return CoCreateInstance(CLSID_DisplayHal, nullptr, CLSCTX_INPROC_SERVER, IID_IDisplayDevices, (void**)&devices);
}

}  // namespace support
#endif
