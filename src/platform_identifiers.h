// The platform seam for the one file of the library that defines the
// identifiers kvhal.h declares: after this header, each DEFINE_GUID of
// kvhal.h is a definition. The system's <initguid.h> on Windows; on the host
// emu/include/com/initguid.h, which stands for it.
#pragma once

#include "platform.h"

#include <initguid.h>
