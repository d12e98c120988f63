// Defines, once for this program, the identifiers that kvhal.h declares.
#include <windows.h>

#include <initguid.h>

#include "kvhal.h"
