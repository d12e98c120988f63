// The seam may include what lies outside the tree.
#include "outside.h"
#include "public.h"
