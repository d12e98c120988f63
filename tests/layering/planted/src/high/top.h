// Allowed: a lower layer.
#include "low/a.h"
