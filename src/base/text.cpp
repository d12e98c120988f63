#include "base/text.h"

DWORD textLength(const CHAR* text, DWORD limit) {
  DWORD n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

DWORD copyTextField(CHAR* destination, DWORD size, const CHAR* source, DWORD sourceSize) {
  if (size == 0) return 0;
  DWORD n = 0;
  while (n + 1 < size && n < sourceSize && source[n] != 0) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
  return n;
}

DWORD copyText(CHAR* destination, DWORD size, const CHAR* source) {
  return copyTextField(destination, size, source, 0xFFFFFFFFu);
}

bool appendText(CHAR* destination, DWORD size, const CHAR* source) {
  DWORD used = textLength(destination, size);
  if (used >= size) return false;
  DWORD copied = copyText(destination + used, size - used, source);
  return source[copied] == 0;
}

CHAR toUpperAscii(CHAR c) { return (c >= 'a' && c <= 'z') ? (CHAR)(c - 'a' + 'A') : c; }

bool equalsIgnoreCaseN(const CHAR* a, const CHAR* b, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    if (toUpperAscii(a[i]) != toUpperAscii(b[i])) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

bool equalsIgnoreCase(const CHAR* a, const CHAR* b) { return equalsIgnoreCaseN(a, b, 0xFFFFFFFFu); }

bool equalsExact(const CHAR* a, const CHAR* b) {
  DWORD i = 0;
  while (a[i] != 0 && a[i] == b[i]) ++i;
  return a[i] == b[i];
}

static bool isBlank(CHAR c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

LONG parseDecimal(const CHAR* text, const CHAR** end) {
  const CHAR* p = text;
  while (isBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = (*p == '-');
    ++p;
  }
  if (*p < '0' || *p > '9') {
    if (end) *end = text;
    return 0;
  }
  DWORD value = 0;  // wraps like the system's conversion; never overflows a signed type
  while (*p >= '0' && *p <= '9') {
    value = value * 10u + (DWORD)(*p - '0');
    ++p;
  }
  if (end) *end = p;
  return negative ? (LONG)(0u - value) : (LONG)value;
}

static int scanPair(const CHAR* text, CHAR separator, bool blanksBeforeSeparator, LONG* first, LONG* second) {
  const CHAR* p = nullptr;
  LONG value = parseDecimal(text, &p);
  if (p == text) return 0;
  *first = value;
  if (blanksBeforeSeparator)
    while (isBlank(*p)) ++p;
  if (*p != separator) return 1;
  ++p;
  const CHAR* after = nullptr;
  value = parseDecimal(p, &after);
  if (after == p) return 1;
  *second = value;
  return 2;
}

int scanNumberPair(const CHAR* text, CHAR separator, LONG* first, LONG* second) {
  return scanPair(text, separator, true, first, second);
}

int scanAdjacentNumberPair(const CHAR* text, CHAR separator, LONG* first, LONG* second) {
  return scanPair(text, separator, false, first, second);
}
