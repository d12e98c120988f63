// A program that imports one function later than Windows 98 (GetFileSizeEx,
// Windows 2000) and otherwise only what the shipped programs import: the
// Windows 9x import check must name exactly that import. Built, never shipped.
#include <windows.h>

int main() {
  LARGE_INTEGER size;
  return GetFileSizeEx(GetStdHandle(STD_OUTPUT_HANDLE), &size) ? 0 : 1;
}
