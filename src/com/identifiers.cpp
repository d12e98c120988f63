// Defines, once for the library, the class, interface and type-library
// identifiers that kvhal.h declares.
#include "platform_identifiers.h"

#include "kvhal.h"
