// Planted: the same, through a path relative to the file.
#include "../high/top.h"
