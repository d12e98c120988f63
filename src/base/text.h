// 8-bit NUL-terminated text helpers (the library links no C runtime).
// Every copy is bounded by the destination's size and always terminated.
#pragma once

#include "platform.h"

// Number of characters before the terminator, looking at most at `limit`
// bytes (returns `limit` when no terminator lies within them).
DWORD textLength(const CHAR* text, DWORD limit = 0xFFFFFFFFu);

// Copies `source` into `destination` of `size` bytes (size >= 1), cutting
// it to size - 1 characters; always terminates. Bytes after the terminator
// are not written. Returns the number of characters copied.
DWORD copyText(CHAR* destination, DWORD size, const CHAR* source);

// Like copyText, reading at most `sourceSize` bytes of `source` (a fixed
// field that may lack a terminator).
DWORD copyTextField(CHAR* destination, DWORD size, const CHAR* source, DWORD sourceSize);

// Appends `source` to the text in `destination` of `size` bytes, cutting it
// to fit; always terminates. Returns false when it had to cut.
bool appendText(CHAR* destination, DWORD size, const CHAR* source);

CHAR toUpperAscii(CHAR c);

// Case-insensitive (ASCII) comparison of two whole texts.
bool equalsIgnoreCase(const CHAR* a, const CHAR* b);

// Case-insensitive comparison of at most `count` characters; true when the
// texts agree over that span (both may end early, at the same place).
bool equalsIgnoreCaseN(const CHAR* a, const CHAR* b, DWORD count);

// Exact byte comparison of two whole texts.
bool equalsExact(const CHAR* a, const CHAR* b);

// Decimal conversion: leading blanks, an optional sign, then digits; stops at
// the first non-digit. No digits give 0. Sets *end (if given) to the first
// character after the number, or to `text` when there was no number.
LONG parseDecimal(const CHAR* text, const CHAR** end = nullptr);

// Scans "%d <sep> %d": a decimal, optional blanks, `separator`, optional
// blanks, a decimal. Fields the text does not yield are left untouched.
// Returns how many numbers were found (0, 1 or 2).
int scanNumberPair(const CHAR* text, CHAR separator, LONG* first, LONG* second);

// Scans "%d<sep>%d" strictly: like scanNumberPair, but
// `separator` must follow the first number at once (blanks are skipped only
// before each number).
int scanAdjacentNumberPair(const CHAR* text, CHAR separator, LONG* first, LONG* second);
