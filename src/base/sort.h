// The ascending sort of the list methods (resolutions, refresh rates).
#pragma once

#include "platform.h"

// Sorts the first `count` values ascending by unsigned comparison, keeping
// equal values; nothing beyond them is read or written.
void sortAscending(DWORD* values, DWORD count);
