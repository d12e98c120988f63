// Allowed: the seam, a public header, a header beside it.
#include "seam.h"
#include "public.h"
#include "b.h"
