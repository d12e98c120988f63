// The system directory and its files: GetSystemDirectoryA, FindFirstFileA,
// FindClose, and FILETIME calendar conversion.
#include "machine_impl.h"

using namespace emu;

namespace {

const int64_t kDaysFrom1601To1970 = 134774;
const uint64_t kTicksPerMillisecond = 10000;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  year -= month <= 2;
  // Integer division truncates toward zero; the shift by 399 makes it round down for negative
  // years.
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  // March becomes month 0 and February month 11, and (153 * m + 2) / 5 gives the days before month
  // m. For 1970-01-01 that is month 10 of 1969: day 306 of the year, day 135080 of era 4, and 4 *
  // 146097 + 135080 - 719468 = 0.
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Inverse of daysFromCivil, using the same March-based year.
void civilFromDays(int64_t days, int64_t& year, int& month, int& day) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  // Leap days are taken out before dividing by 365. The last term matters on the final day of an
  // era: 146096 - 100 + 4 is 146000, which would give year 400, and subtracting 1 keeps it at 399.
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthPart = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthPart + 2) / 5 + 1);
  month = static_cast<int>(monthPart < 10 ? monthPart + 3 : monthPart - 9);
  year = yearOfEra + era * 400 + (month <= 2);
}

std::string fileTimeText(const FILETIME* time) {
  if (!time) return "null";
  return hexNumber((static_cast<uint64_t>(time->dwHighDateTime) << 32) | time->dwLowDateTime);
}

}  // namespace

namespace emu {

FILETIME fileTimeFromUtc(int year, int month, int day, int hour, int minute, int second,
                         int milliseconds) {
  int64_t days = daysFromCivil(year, month, day) + kDaysFrom1601To1970;
  // Expects a date from 1601 on, since a negative day count would wrap in the unsigned arithmetic.
  // 1601-01-02 00:00 is day 1, or 864000000000 ticks: high part 0xC9, low part 0x2A69C000.
  uint64_t ms = static_cast<uint64_t>(days) * 86400000ull +
                static_cast<uint64_t>(((hour * 60 + minute) * 60 + second)) * 1000ull +
                static_cast<uint64_t>(milliseconds);
  uint64_t ticks = ms * kTicksPerMillisecond;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace emu

extern "C" {

UINT WINAPI EMU_NAME(GetSystemDirectoryA)(LPSTR buffer, UINT size) {
  EmulatedCall call("GetSystemDirectoryA");
  Machine::Impl& m = call.machine;
  const std::string& directory = m.systemDirectory;
  UINT result = 0;
  if (!call.fails()) {
    // The size must leave room for the terminator, which the returned length leaves out. For a
    // 17-character path, size 18 succeeds and returns 17, while size 17 leaves the buffer alone
    // and returns 18.
    if (buffer && size > directory.size()) {
      copyText(buffer, size, directory);
      result = static_cast<UINT>(directory.size());
    } else {
      result = static_cast<UINT>(directory.size() + 1);  // the size needed
    }
  }
  if (call.recording()) call.log(std::to_string(size), std::to_string(result));
  return result;
}

// Finds one file of the system directory by its exact path (no wildcards),
// without regard to case.
HANDLE WINAPI EMU_NAME(FindFirstFileA)(LPCSTR fileName, LPWIN32_FIND_DATAA findData) {
  EmulatedCall call("FindFirstFileA");
  Machine::Impl& m = call.machine;
  SystemFile* file = call.fails() ? nullptr : m.fileByPath(fileName);
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (file && findData) {
    findData->dwFileAttributes = file->attributes;
    findData->ftCreationTime = file->creation;
    findData->ftLastAccessTime = file->lastAccess;
    findData->ftLastWriteTime = file->lastWrite;
    findData->nFileSizeHigh = file->sizeHigh;
    findData->nFileSizeLow = file->sizeLow;
    findData->dwReserved0 = 0;
    findData->dwReserved1 = 0;
    copyText(findData->cFileName, sizeof findData->cFileName, file->name);
    findData->cAlternateFileName[0] = 0;
    // The handle is made once the data is filled in, and its entry in m.finds is what FindClose
    // later erases. A failed lookup or a null findData opens nothing.
    uintptr_t value = m.newHandle();
    m.finds[value] = FindHandle{std::string(fileName)};
    handle = reinterpret_cast<HANDLE>(value);
  }
  if (m.recording)
    m.log("FindFirstFileA", quoted(fileName), handle == INVALID_HANDLE_VALUE ? "INVALID_HANDLE_VALUE" : "handle",
        call.fails());
  return handle;
}

BOOL WINAPI EMU_NAME(FindClose)(HANDLE find) {
  EmulatedCall call("FindClose");
  Machine::Impl& m = call.machine;
  // A call set to fail stops before the erase, so the handle stays open. Closing a handle twice
  // gives FALSE the second time.
  BOOL ok = (!call.fails() && m.finds.erase(reinterpret_cast<uintptr_t>(find))) ? TRUE : FALSE;
  if (call.recording()) call.log(hexNumber(reinterpret_cast<uintptr_t>(find)), std::to_string(ok));
  return ok;
}

BOOL WINAPI EMU_NAME(FileTimeToSystemTime)(const FILETIME* fileTime, LPSYSTEMTIME systemTime) {
  EmulatedCall call("FileTimeToSystemTime");
  BOOL ok = FALSE;
  // Times with the top bit set are refused, as Windows does, and systemTime is left untouched. The
  // limit also keeps the year within a WORD.
  if (!call.fails() && fileTime && systemTime && !(fileTime->dwHighDateTime & 0x80000000u)) {
    uint64_t ticks = (static_cast<uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    uint64_t ms = ticks / kTicksPerMillisecond;
    int64_t days = static_cast<int64_t>(ms / 86400000ull);
    uint64_t msOfDay = ms % 86400000ull;
    int64_t year;
    int month, day;
    civilFromDays(days - kDaysFrom1601To1970, year, month, day);
    systemTime->wYear = static_cast<WORD>(year);
    systemTime->wMonth = static_cast<WORD>(month);
    // wDayOfWeek counts from Sunday as 0, so day 0 must give 1. For 1970-01-01, (134774 + 1) % 7
    // is 4, a Thursday.
    systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    systemTime->wDay = static_cast<WORD>(day);
    systemTime->wHour = static_cast<WORD>(msOfDay / 3600000);
    systemTime->wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
    systemTime->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    systemTime->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
    ok = TRUE;
  }
  if (call.recording()) call.log(fileTimeText(fileTime), std::to_string(ok));
  return ok;
}

}  // extern "C"
