#include "own.h"
#include "public.h"
#include "shared.h"
#include "top.h"
