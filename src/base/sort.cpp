#include "base/sort.h"

// Insertion sort: the lists hold at most a few hundred values.
void sortAscending(DWORD* values, DWORD count) {
  for (DWORD i = 1; i < count; ++i) {
    DWORD value = values[i];
    DWORD j = i;
    while (j > 0 && values[j - 1] > value) {
      values[j] = values[j - 1];
      --j;
    }
    values[j] = value;
  }
}
