/* The names of the library's results, as every client prints them. C89, so
   that C clients and C++ clients share one table. */
#ifndef KVHAL_CLIENT_RESULT_NAMES_H
#define KVHAL_CLIENT_RESULT_NAMES_H

#include "kvhal.h"

#ifdef __cplusplus
extern "C" {
#endif

/* "HAL_OK", "HAL_MODE_FAILED", ...; a null pointer for a value that is no
   HalResult (each client shows that in its own form). */
const char* kvhal_result_name(HalResult result);

#ifdef __cplusplus
}
#endif

#endif
