// wsprintfA: the formatter of the library. A small formatter of its own
// rather than vsnprintf, because the conversions follow Windows: "%lu" and
// "%ld" read a 32-bit argument (DWORD and LONG are 32 bits on the host), "h"
// reads a 16-bit value, and the output stops at 1024 characters including
// the terminator.
//
// Supported: %d %i %u %x %X %s %c %%, with the flags '-' and '0', a width,
// a precision (minimum digits, or maximum characters of a string) and the
// size prefixes 'l' and 'h'. Any other character after '%' is copied as is.
#include <stdarg.h>
#include <string.h>

#include "machine_impl.h"

namespace {

const size_t kLimit = 1024;  // bytes, terminator included

struct Output {
  char* out;
  size_t length = 0;
  void put(char c) {
    if (length < kLimit - 1) out[length++] = c;
  }
  // put() for each of the `count` characters, in one copy.
  void append(const char* text, size_t count) {
    size_t room = kLimit - 1 - length;
    if (count > room) count = room;
    memcpy(out + length, text, count);
    length += count;
  }
  void pad(char c, int count) {
    for (int i = 0; i < count; ++i) put(c);
  }
};

struct Spec {
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
  bool shortSize = false;
};

void putField(Output& o, const Spec& spec, const char* text, int length, bool numeric, bool negative) {
  int digits = length;
  int zeros = 0;
  if (numeric && spec.precision > digits) zeros = spec.precision - digits;
  int total = digits + zeros + (negative ? 1 : 0);
  int fill = spec.width > total ? spec.width - total : 0;
  if (numeric && spec.zero && !spec.left && spec.precision < 0) {
    zeros += fill;
    fill = 0;
  }
  if (!spec.left) o.pad(' ', fill);
  if (negative) o.put('-');
  o.pad('0', zeros);
  o.append(text, static_cast<size_t>(length));
  if (spec.left) o.pad(' ', fill);
}

int unsignedDigits(char* buffer, uint32_t value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char reversed[16];
  int n = 0;
  do {
    reversed[n++] = digits[value % base];
    value /= base;
  } while (value);
  for (int i = 0; i < n; ++i) buffer[i] = reversed[n - 1 - i];
  return n;
}

}  // namespace

extern "C" INT WINAPIV EMU_NAME(wsprintfA)(LPSTR out, LPCSTR format, ...) {
  if (!out) return 0;
  Output o{out};
  if (!format) {
    out[0] = 0;
    return 0;
  }
  va_list args;
  va_start(args, format);
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      const char* run = p;
      while (p[1] && p[1] != '%') ++p;
      o.append(run, static_cast<size_t>(p + 1 - run));
      continue;
    }
    ++p;
    Spec spec;
    for (;; ++p) {
      if (*p == '-') spec.left = true;
      else if (*p == '0') spec.zero = true;
      else break;
    }
    while (*p >= '0' && *p <= '9') spec.width = spec.width * 10 + (*p++ - '0');
    if (*p == '.') {
      spec.precision = 0;
      ++p;
      while (*p >= '0' && *p <= '9') spec.precision = spec.precision * 10 + (*p++ - '0');
    }
    if (*p == 'l') ++p;
    else if (*p == 'h') spec.shortSize = true, ++p;
    if (!*p) break;
    char buffer[16];
    switch (*p) {
      case 'd':
      case 'i': {
        int32_t value = va_arg(args, int32_t);
        if (spec.shortSize) value = static_cast<int16_t>(value);
        bool negative = value < 0;
        uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        putField(o, spec, buffer, unsignedDigits(buffer, magnitude, 10, false), true, negative);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t value = va_arg(args, uint32_t);
        if (spec.shortSize) value &= 0xFFFF;
        unsigned base = *p == 'u' ? 10 : 16;
        putField(o, spec, buffer, unsignedDigits(buffer, value, base, *p == 'X'), true, false);
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        if (!text) text = "(null)";
        size_t length = emu::boundedLength(text, kLimit);
        if (spec.precision >= 0 && static_cast<size_t>(spec.precision) < length) length = spec.precision;
        spec.zero = false;
        putField(o, spec, text, static_cast<int>(length), false, false);
        break;
      }
      case 'c': {
        buffer[0] = static_cast<char>(va_arg(args, int));
        putField(o, spec, buffer, 1, false, false);
        break;
      }
      default:
        o.put(*p);  // "%%" and unknown conversions
        break;
    }
  }
  va_end(args);
  out[o.length] = 0;
  return static_cast<INT>(o.length);
}
