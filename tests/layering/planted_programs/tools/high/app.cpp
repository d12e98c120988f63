#include "missing.h"
#include "own.h"
#include "shared.h"
