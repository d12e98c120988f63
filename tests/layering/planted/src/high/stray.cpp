// Planted: outside the tree, but not the seam.
#include "outside.h"
