// Planted: a lower layer includes a higher one.
#include "high/top.h"
