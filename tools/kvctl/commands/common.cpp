#include "commands/common.h"

#include <algorithm>

#include "file_system.h"
#include "refresh_rates.h"

namespace kvctl {

using nlohmann::json;

json modeJson(const Mode& mode) {
  return {{"width", mode.width}, {"height", mode.height}, {"bitsPerPixel", mode.bitsPerPixel}};
}

std::string modeText(const Mode& mode) { return modeText(mode.width, mode.height, mode.bitsPerPixel); }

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

Mode currentMode(Session& s) {
  Mode mode;
  s.hal().getCurrentMode(mode);
  return mode;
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

void writeTextFile(const std::string& path, const std::string& text) {
  std::string reason;
  if (files::kind(path) == files::Kind::Folder) reason = "it is a folder";
  if (!reason.empty() || !files::writeFile(path, text, &reason)) {
    throw CommandError(kExitFile, "cannot write " + path + " (" + reason + ")");
  }
}

}  // namespace kvctl
