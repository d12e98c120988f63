/*
 * Handles text without a C runtime: length, comparison, bounded copy, number parsing and a writer
 * that appends to a caller's buffer. Every append of TextWriter ends in put, the one place that
 * checks the room and keeps the terminator.
 */
#include "text.h"

namespace kvpanel {

int textLength(const char* text) {
  int length = 0;
  while (text[length]) ++length;
  return length;
}

bool textEqual(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

int copyText(char* out, int size, const char* text) {
  if (size <= 0) return 0;
  int length = 0;
  while (text[length] && length < size - 1) {
    out[length] = text[length];
    ++length;
  }
  out[length] = 0;
  return length;
}

bool parseNumber(const char* text, LONG* value) {
  while (*text == ' ') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  if (*text < '0' || *text > '9') return false;
  long long number = 0;
  while (*text >= '0' && *text <= '9') {
    number = number * 10 + (*text++ - '0');
    // Checked at each digit so that a long input cannot overflow number. 2147483648 passes here
    // because with a minus it is the smallest LONG; without one it is refused below.
    if (number > 2147483648LL) return false;
  }
  while (*text == ' ') ++text;
  if (*text) return false;
  if (negative) number = -number;
  if (number > 2147483647LL) return false;
  *value = static_cast<LONG>(number);
  return true;
}

void TextWriter::put(char c) {
  // One byte stays reserved for the terminator; a size of zero or less writes nothing.
  if (length_ + 1 >= size_) return;
  out_[length_++] = c;
  out_[length_] = 0;
}

TextWriter& TextWriter::add(const char* text) {
  while (*text) put(*text++);
  return *this;
}

TextWriter& TextWriter::number(long value) {
  char digits[12];
  int count = 0;
  // Negated as unsigned because the smallest long has no positive counterpart.
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) put('-');
  while (count) put(digits[--count]);
  return *this;
}

TextWriter& TextWriter::hundredths(long value) {
  if (value < 0) {
    // The sign is written first, since -35 / 100 is 0 and would lose it: -35 becomes "-0.35".
    put('-');
    value = -value;
  }
  number(value / 100);
  put('.');
  put(static_cast<char>('0' + value / 10 % 10));
  put(static_cast<char>('0' + value % 10));
  return *this;
}

TextWriter& TextWriter::hex(unsigned long value) {
  add("0x");
  for (int shift = 28; shift >= 0; shift -= 4) put("0123456789ABCDEF"[(value >> shift) & 0xF]);
  return *this;
}

}  // namespace kvpanel
