// Defines the identifiers that kvhal.h declares (the class and the seven
// interfaces), once for the program; on the host the library defines them.
#include <windows.h>

#include <initguid.h>

#include "kvhal.h"
