/*
 * Translates result codes into an Outcome: the sentence to show and whether to ask for
 * confirmation or offer a restart. The three outcome functions start from a zeroed Outcome, so
 * both flags are false and the text is empty unless a branch sets them. The rest puts a failed
 * creation of the library's object, and a class id, into words.
 */
#include "outcome.h"

#include "text.h"

namespace kvpanel {

Outcome wordsOutcome(HalResult result, const char* text) {
  Outcome outcome{};
  outcome.result = result;
  copyText(outcome.text, sizeof outcome.text, text);
  return outcome;
}

// `what` lands in the middle of a sentence, so it must read as a noun phrase there: "800 by 600"
// with HAL_MODE_FAILED gives "Windows refused 800 by 600; the display was not changed."
Outcome changeOutcome(HalResult result, const char* what) {
  Outcome outcome{};
  outcome.result = result;
  TextWriter words(outcome.text, sizeof outcome.text);
  switch (result) {
    case HAL_OK:
      // The text stays empty: the question whether to keep the change takes its place.
      outcome.confirm = true;
      break;
    case HAL_RESTART:
      outcome.restart = true;
      words.add("Windows must restart before ").add(what).add(" takes effect.");
      break;
    case HAL_MODE_FAILED:
      words.add("Windows refused ").add(what).add("; the display was not changed.");
      break;
    case HAL_BAD_FLAGS:
      words.add("Windows refused the request for ").add(what).add(" as malformed; the display was not changed.");
      break;
    case HAL_FAIL:
      words.add("The display driver did not answer; ").add(what).add(" was not set.");
      break;
    case HAL_SAFE_MODE:
      words.add("Windows runs in fail-safe mode, where the driver is not asked; ").add(what).add(" was not set.");
      break;
    default:
      words.add("Setting ").add(what).add(" failed with result ").number(result).add(".");
      break;
  }
  return outcome;
}

// Never sets `confirm`, even on success, since asking again after a restore would lead round in a
// circle.
Outcome restoreOutcome(HalResult result, const char* what) {
  Outcome outcome{};
  outcome.result = result;
  TextWriter words(outcome.text, sizeof outcome.text);
  if (result == HAL_OK) {
    words.add("The previous settings were restored: ").add(what).add(".");
  } else if (result == HAL_RESTART) {
    outcome.restart = true;
    words.add("Windows must restart to restore ").add(what).add(".");
  } else {
    words.add("The previous settings (").add(what).add(") could not be restored: ");
    if (result == HAL_MODE_FAILED) words.add("Windows refused them.");
    else if (result == HAL_BAD_FLAGS) words.add("Windows called the request malformed.");
    else if (result == HAL_FAIL) words.add("the display driver did not answer.");
    else if (result == HAL_SAFE_MODE) words.add("Windows runs in fail-safe mode.");
    else words.add("result ").number(result).add(".");
  }
  return outcome;
}

void writeCreateFailure(TextWriter& out, HRESULT result, const Registration& registration) {
  const HRESULT kClassNotRegistered = static_cast<HRESULT>(0x80040154);
  // The order of the tests matters: an empty file name would otherwise reach the branches below,
  // which print it as the registered path.
  if (result == kClassNotRegistered || !registration.file[0]) {
    out.add("KVHal.dll is not registered. Register it with regsvr32 KVHal.dll, then open the panel again.");
  } else if (!registration.fileFound) {
    out.add("KVHal.dll is registered as ").add(registration.file);
    out.add(", but that file is missing. Install the display software again, or register KVHal.dll where it is "
            "now with regsvr32, then open the panel again.");
  } else {
    out.add(registration.file).add(" could not be loaded (COM answered ").hex(result);
    out.add("). Install the display software again, or register KVHal.dll again with regsvr32, then open the "
            "panel again.");
  }
}

namespace {

// Writes a fixed number of digits, highest first, keeping leading zeros: 0xA1B with 4 digits uses
// shifts 12, 8, 4 and 0 and gives "0A1B".
void writeHexDigits(TextWriter& out, unsigned long value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    // The writer is given strings, so each digit becomes a string of one character with its
    // terminator.
    char digit[2] = {"0123456789ABCDEF"[(value >> shift) & 0xF], 0};
    out.add(digit);
  }
}

}  // namespace

void writeGuid(TextWriter& out, const GUID& guid) {
  out.add("{");
  writeHexDigits(out, guid.Data1, 8);
  out.add("-");
  writeHexDigits(out, guid.Data2, 4);
  out.add("-");
  writeHexDigits(out, guid.Data3, 4);
  out.add("-");
  for (int i = 0; i < 8; ++i) {
    // The dash after the first two bytes of Data4 completes the usual 8-4-4-4-12 grouping.
    if (i == 2) out.add("-");
    writeHexDigits(out, guid.Data4[i], 2);
  }
  out.add("}");
}

}  // namespace kvpanel
