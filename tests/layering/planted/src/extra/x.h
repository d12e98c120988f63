// Planted: a folder the layers do not name.
#include "seam.h"
