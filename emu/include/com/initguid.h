/* Host build: stands for the system's <initguid.h> (see com_headers.h). A
   source file that includes it before kvhal.h defines the identifiers that
   kvhal.h declares. */
#include "com_headers.h"

#undef DEFINE_GUID
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  EXTERN_C const GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
