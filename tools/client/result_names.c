/* The names of the library's results. */
#include "result_names.h"

const char* kvhal_result_name(HalResult result) {
  switch (result) {
    case HAL_OK: return "HAL_OK";
    case HAL_MODE_FAILED: return "HAL_MODE_FAILED";
    case HAL_FAIL: return "HAL_FAIL";
    case HAL_BAD_FLAGS: return "HAL_BAD_FLAGS";
    case HAL_RESTART: return "HAL_RESTART";
    case HAL_SAFE_MODE: return "HAL_SAFE_MODE";
    /* Reached by values outside the enumeration; callers must test for null before printing. The
       names are literals, never to be freed. */
    default: return 0;
  }
}
