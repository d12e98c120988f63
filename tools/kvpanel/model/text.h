// Fixed-size texts for the panel's words and numbers. The panel links no C
// runtime on Windows, so it carries the little text handling it needs.
#pragma once

#include "kvhal.h"

namespace kvpanel {

int textLength(const char* text);
bool textEqual(const char* a, const char* b);
// Copies `text` into `out` (room for `size` bytes, always terminated, cut
// when too long). Returns the length written.
int copyText(char* out, int size, const char* text);

// Reads a signed decimal: optional blanks, an optional sign, at least one
// digit, optional blanks, nothing else. False (and `value` untouched) for
// anything else or a number outside LONG.
bool parseNumber(const char* text, LONG* value);

// Appends to a caller's buffer, cutting what does not fit; the buffer is
// always terminated.
class TextWriter {
 public:
  TextWriter(char* out, int size) : out_(out), size_(size), length_(0) {
    if (size_ > 0) out_[0] = 0;
  }
  TextWriter& add(const char* text);
  TextWriter& number(long value);
  // value / 100 with two decimals ("1.00", "-0.35").
  TextWriter& hundredths(long value);
  // Eight upper-case hexadecimal digits after "0x" ("0x80040154").
  TextWriter& hex(unsigned long value);
  const char* text() const { return out_; }
  int length() const { return length_; }

 private:
  void put(char c);
  char* out_;
  int size_;
  int length_;
};

}  // namespace kvpanel
