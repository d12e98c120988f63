/*
 * Helpers the display commands share: texts and JSON for modes and rates, questions about the
 * stored refresh rate, and file output with one error status. The rate helpers depend on the
 * driver kind: choiceAsMade looks up a per-resolution value for kind 8888, choiceKeptFor and
 * choiceKeptText apply to kind 8889 alone, and storedRateOutOfRange covers both. The file helpers
 * form a pair around a change: checkWritable runs before it, writeTextFile after it.
 */
#include "commands/common.h"

#include <ctype.h>
#include <stdlib.h>

#include <algorithm>

#include "file_system.h"
#include "refresh_rates.h"

namespace kvctl {

using nlohmann::json;

json modeJson(const Mode& mode) {
  return {{"width", mode.width}, {"height", mode.height}, {"bitsPerPixel", mode.bitsPerPixel}};
}

std::string modeText(const Mode& mode) { return modeText(mode.width, mode.height, mode.bitsPerPixel); }

// 24 and 32 bits share one text, since the extra byte of a 32-bit pixel adds no colours. A depth
// outside the list falls through to its number: 1 gives "1 bits".
std::string depthText(DWORD bits) {
  switch (bits) {
    case 4: return "16 colours";
    case 8: return "256 colours";
    case 15: return "32768 colours";
    case 16: return "65536 colours";
    case 24: return "16.7 million colours";
    case 32: return "16.7 million colours";
  }
  return std::to_string(bits) + " bits";
}

json rateJson(long rate) {
  if (rate == 0) return "default";
  if (rate == -1) return "optimal";
  return rate;
}

// The refresh rate as the user chose it. A kind-2 driver reports the stored
// choice as it is; a kind-1 driver reports the rate in effect in its place,
// and only its per-resolution value (kept for a chosen number, removed for
// default and optimal) says whether a number was chosen. Kind 1 keeps
// nothing that tells default and optimal apart: both read as default.
long choiceAsMade(Session& s, LONG stored) {
  // Only a positive rate from a kind-8888 driver is ambiguous; 0, -1 and what any other kind
  // reports pass through unchanged.
  if (s.deviceRecord().EscapeKind != ESC_KIND_8888 || stored <= 0) return stored;
  std::string node, text;
  s.hal().getInfo(KVHAL_INFO_REGISTRY_NODE, node);
  DWORD width = 0, height = 0;
  s.hal().getViewportSize(width, height);
  std::string key = "System\\CurrentControlSet\\Services\\Class\\" + node + "\\Default";
  std::string name = "KVDrv" + std::to_string(width) + "x" + std::to_string(height);
  // At 1024x768 the value is named KVDrv1024x768. If it holds "85", 85 was chosen; if it is
  // missing or not a positive number, the answer is 0, default.
  if (s.backend().localMachineText(key, name, text) && atol(text.c_str()) > 0) return atol(text.c_str());
  return 0;
}

namespace {

// Whether the decimal number at the start of `text` (after blanks and a
// sign, as the library reads it) lies outside the range of a signed 32-bit value.
bool beyondRate(const std::string& text) {
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  bool negative = text[at] == '-';
  if (text[at] == '-' || text[at] == '+') ++at;
  unsigned long long value = 0;
  for (; at < text.size() && isdigit(static_cast<unsigned char>(text[at])); ++at) {
    value = value * 10 + static_cast<unsigned>(text[at] - '0');
    // Stopping at the first value above 2147483648 keeps the sum far from 64-bit overflow, however
    // many digits follow. That limit itself must pass, because it is valid after a minus sign:
    // "-2147483648" fits, "2147483648" does not.
    if (value > 2147483648ULL) return true;
  }
  return negative ? value > 2147483648ULL : value > 2147483647ULL;
}

}  // namespace

std::optional<std::string> storedRateOutOfRange(Session& s, const Mode& mode) {
  int kind = s.deviceRecord().EscapeKind;
  if (kind != ESC_KIND_8888 && kind != ESC_KIND_8889) return std::nullopt;
  std::string node, text;
  s.hal().getInfo(KVHAL_INFO_REGISTRY_NODE, node);
  const std::string root = "System\\CurrentControlSet\\Services\\Class\\" + node;
  std::optional<Mode> keptFor = choiceKeptFor(s, mode);
  // Kind 8889 is looked up per depth and viewport size first, e.g. under Modes\16\1024,768. A
  // missing or empty value there leaves the text empty, so the Default key is read next; kind 8888
  // goes straight to Default.
  if (kind == ESC_KIND_8889 && keptFor) {
    std::string key = root + "\\Modes\\" + std::to_string(keptFor->bitsPerPixel) + "\\" +
                      std::to_string(keptFor->width) + "," + std::to_string(keptFor->height);
    if (!s.backend().localMachineText(key, "RefreshRate", text)) text.clear();
  }
  if (text.empty() && !s.backend().localMachineText(root + "\\Default", "RefreshRate", text)) return std::nullopt;
  if (!beyondRate(text)) return std::nullopt;
  return text;
}

Mode currentMode(Session& s) {
  Mode mode;
  s.hal().getCurrentMode(mode);
  return mode;
}

// The depth comes from the mode but the size from the viewport: 800x600x16 with a 1024x768
// viewport gives 1024x768x16. An unreadable or zero size gives nullopt, which makes
// storedRateOutOfRange look at the Default key alone.
std::optional<Mode> choiceKeptFor(Session& s, const Mode& mode) {
  if (s.deviceRecord().EscapeKind != ESC_KIND_8889) return std::nullopt;
  DWORD width = 0, height = 0;
  if (s.hal().getViewportSize(width, height) != HAL_OK || !width || !height) return std::nullopt;
  return Mode{width, height, mode.bitsPerPixel};
}

std::string choiceKeptText(Session& s, const Mode& mode) {
  std::optional<Mode> keptFor = choiceKeptFor(s, mode);
  if (!keptFor || (keptFor->width == mode.width && keptFor->height == mode.height)) return "";
  return " (kept for " + modeText(*keptFor) + ", the viewport size)";
}

bool listed(const std::vector<Mode>& modes, const Mode& mode) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

std::vector<long> offeredRates(const std::vector<LONG>& list, LONG storedChoice) {
  client::OfferedRates offered = client::offeredRates(list.data(), static_cast<DWORD>(list.size()), storedChoice);
  return std::vector<long>(offered.hertz, offered.hertz + offered.count);
}

std::string joined(const std::vector<long>& values, const std::string& separator) {
  std::string text;
  for (long v : values) text += (text.empty() ? "" : separator) + std::to_string(v);
  return text;
}

void writeTextFile(const std::string& path, const std::string& text, const std::string& afterChange) {
  std::string reason;
  // A folder is refused before any write is tried, so the message can say why. With afterChange,
  // the message ends by telling the user that the change stands although the file is missing.
  if (files::kind(path) == files::Kind::Folder) reason = "it is a folder";
  if (!reason.empty() || !files::writeFile(path, text, &reason)) {
    std::string kept = afterChange.empty() ? "" : "; " + afterChange + " all the same";
    throw CommandError(kExitFile, "cannot write " + path + " (" + reason + ")" + kept);
  }
}

void checkWritable(const std::string& path) {
  std::string reason;
  if (files::kind(path) == files::Kind::Folder) reason = "it is a folder";
  if (!reason.empty() || !files::canWrite(path, &reason)) {
    throw CommandError(kExitFile, "cannot write " + path + " (" + reason + "); nothing was changed");
  }
}

}  // namespace kvctl
