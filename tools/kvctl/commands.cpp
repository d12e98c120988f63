// The display commands: each asks the library through Hal, prints a table
// or JSON, and turns a failed method into a CommandError.
#include "commands.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>

#include "confirm.h"
#include "gamma_file.h"
#include "output.h"

namespace kvctl {

using nlohmann::json;

namespace {

// --- Arguments --------------------------------------------------------------

constexpr long kMaxPixels = 65535;
constexpr long kMaxRefresh = 255;  // the driver's mode tables carry one byte

json modeJson(const Mode& mode) {
  return {{"width", mode.width}, {"height", mode.height}, {"bitsPerPixel", mode.bitsPerPixel}};
}

std::string modeText(const Mode& mode) { return kvctl::modeText(mode.width, mode.height, mode.bitsPerPixel); }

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

// The rates of an EnumRefreshRates list without its leading 0 and -1.
std::vector<long> offeredRates(const std::vector<LONG>& list) {
  std::vector<long> rates;
  for (size_t i = 2; i < list.size(); ++i) rates.push_back(list[i]);
  return rates;
}

std::string joined(const std::vector<long>& values, const std::string& separator) {
  std::string text;
  for (long v : values) text += (text.empty() ? "" : separator) + std::to_string(v);
  return text;
}

// --- devices ------------------------------------------------------------------

void devicesCommand(Session& s) {
  std::vector<DisplayDeviceRecord> devices;
  s.hal().enumDevices(devices);
  json list = json::array();
  Table table({"NAME", "DESCRIPTION", "ESCAPES", "ATTACHED", "PRIMARY"});
  for (const DisplayDeviceRecord& d : devices) {
    std::string name(d.Name, strnlen(d.Name, sizeof d.Name));
    std::string description(d.Description, strnlen(d.Description, sizeof d.Description));
    const char* escapes = d.EscapeKind == ESC_KIND_8889 ? "8889" : d.EscapeKind == ESC_KIND_8888 ? "8888" : "none";
    list.push_back({{"name", name},
                    {"description", description},
                    {"escapeKind", d.EscapeKind},
                    {"escape", d.EscapeKind == ESC_KIND_NONE ? json(nullptr) : json(atoi(escapes))},
                    {"attached", d.AttachedToDesktop != 0},
                    {"primary", d.PrimaryDevice != 0}});
    table.add({name, description, escapes, d.AttachedToDesktop ? "yes" : "no", d.PrimaryDevice ? "yes" : "no"});
  }
  std::string plain = devices.empty() ? "The system lists no display devices.\n" : table.text();
  s.emit({{"devices", list}}, plain);
}

// --- modes ----------------------------------------------------------------------

void modesCommand(Session& s) {
  std::vector<Mode> modes;
  s.hal().enumModes(modes);
  Mode current = currentMode(s);
  json list = json::array();
  for (const Mode& m : modes) list.push_back(modeJson(m));
  Table table({"MODE", "COLOURS", ""});
  std::vector<Mode> shown;
  for (const Mode& m : modes) {
    if (listed(shown, m)) continue;  // the system lists a mode once per refresh rate
    shown.push_back(m);
    table.add({modeText(m), depthText(m.bitsPerPixel), m == current ? "current" : ""});
  }
  std::string plain = modes.empty() ? "The system lists no modes for " + s.device() + ".\n" : table.text();
  s.emit({{"device", s.device()}, {"current", modeJson(current)}, {"modes", list}}, plain);
}

void modeCommand(Session& s) {
  Mode current = currentMode(s);
  Facts facts;
  facts.add("Device", s.device());
  facts.add("Mode", current.width ? modeText(current) + " (" + depthText(current.bitsPerPixel) + ")"
                                  : "unknown (the system reports no mode for this device)");
  s.emit({{"device", s.device()}, {"mode", modeJson(current)}}, facts.text());
}

// Runs the change, asks whether to keep it when --confirm was given, and
// restores the previous setting unless kept.
template <typename Apply, typename Restore>
void confirmedChange(Session& s, int confirmSeconds, const std::string& what, json& result, Apply apply,
                     Restore restore) {
  apply();
  result["kept"] = true;
  if (confirmSeconds <= 0) return;
  if (askToKeep("The display now uses " + what + ".", confirmSeconds, s.options().yes) == KeepAnswer::Keep) return;
  HalResult undone = restore();
  result["kept"] = false;
  result["restoreResult"] = halResultName(undone);
  s.emit(result, "");
  if (undone != HAL_OK) s.fail(undone, "restore the previous setting");
  throw CommandError(kExitRestored, "the change to " + what + " was not confirmed; the previous setting is back");
}

// The mode of `mode set`; bitsPerPixel 0 when not given (keep the current depth).
Mode modeArgument(const std::string& text) {
  Mode wanted;
  if (!parseMode(text, wanted.width, wanted.height, &wanted.bitsPerPixel)) {
    throw UsageError("the mode must be WIDTHxHEIGHT or WIDTHxHEIGHTxBPP (for example 1024x768x16), not \"" + text + "\"");
  }
  return wanted;
}

void modeSetCommand(Session& s, const std::string& text, bool force, int confirmSeconds) {
  Mode wanted = modeArgument(text);
  Mode previous = currentMode(s);
  if (!wanted.bitsPerPixel) wanted.bitsPerPixel = previous.bitsPerPixel;
  if (!force) {
    std::vector<Mode> modes;
    s.hal().enumModes(modes);
    if (!listed(modes, wanted)) {
      throw CommandError(kExitRefused, modeText(wanted) + " is not a mode that the system lists for " + s.device() +
                                           "; nothing was changed (see 'kvctl modes', or add --force to try it)");
    }
  }
  json result = {{"device", s.device()}, {"previous", modeJson(previous)}, {"mode", modeJson(wanted)}};
  confirmedChange(
      s, confirmSeconds, modeText(wanted), result,
      [&] {
        HalResult r = s.hal().setMode(wanted);
        result["result"] = halResultName(r);
        s.check(r, "change the mode to " + modeText(wanted));
      },
      [&] { return s.hal().setMode(previous); });
  s.emit(result, "Mode of " + s.device() + " is now " + modeText(wanted) + " (was " + modeText(previous) + ").\n");
}

// --- resolutions and viewport ------------------------------------------------------

void resolutionsCommand(Session& s) {
  std::vector<ResolutionRecord> resolutions;
  HalResult r = s.hal().enumResolutions(resolutions);
  s.check(r, "list the viewport resolutions");
  json list = json::array();
  Table table({"RESOLUTION", "WIDTH", "HEIGHT"});
  for (const ResolutionRecord& res : resolutions) {
    list.push_back({{"width", res.Width}, {"height", res.Height}});
    table.add({sizeText(res.Width, res.Height), std::to_string(res.Width), std::to_string(res.Height)});
  }
  s.emit({{"device", s.device()}, {"resolutions", list}},
         resolutions.empty() ? "The driver lists no resolutions for the mode in effect.\n" : table.text());
}

void viewportCommand(Session& s) {
  DWORD width = 0, height = 0;
  s.hal().getViewportSize(width, height);
  LONG first = 0, second = 0;
  HalResult origin = s.hal().getViewportOrigin(first, second);
  json j = {{"device", s.device()}, {"size", {{"width", width}, {"height", height}}}};
  j["origin"] = origin == HAL_OK ? json({{"first", first}, {"second", second}}) : json(nullptr);
  Facts facts;
  facts.add("Device", s.device());
  facts.add("Size", sizeText(width, height));
  facts.add("Origin", origin == HAL_OK ? std::to_string(first) + ", " + std::to_string(second) : "not answered");
  s.emit(j, facts.text());
  s.check(origin, "read the viewport origin");
}

void viewportArguments(const std::string& size, const std::vector<std::string>& origin, DWORD& width,
                       DWORD& height, long& first, long& second) {
  if (size.empty() && origin.empty()) throw UsageError("give a size WIDTHxHEIGHT, --origin FIRST SECOND, or both");
  if (!size.empty() && !parseMode(size, width, height, nullptr)) {
    throw UsageError("the viewport size must be WIDTHxHEIGHT (for example 800x600), not \"" + size + "\"");
  }
  if (!origin.empty() && (origin.size() != 2 || !parseInteger(origin[0], -kMaxPixels, kMaxPixels, first) ||
                          !parseInteger(origin[1], -kMaxPixels, kMaxPixels, second))) {
    throw UsageError("--origin takes two whole numbers from -65535 to 65535");
  }
}

void viewportSetCommand(Session& s, const std::string& size, const std::vector<std::string>& origin) {
  DWORD width = 0, height = 0;
  long first = 0, second = 0;
  viewportArguments(size, origin, width, height, first, second);
  json j = {{"device", s.device()}};
  std::string plain;
  if (!size.empty()) {
    HalResult r = s.hal().setViewportSize(width, height);
    j["sizeResult"] = halResultName(r);
    s.check(r, "set the viewport size to " + sizeText(width, height));
    plain += "Viewport size of " + s.device() + " is now " + sizeText(width, height) + ".\n";
  }
  if (!origin.empty()) {
    HalResult r = s.hal().setViewportOrigin(first, second);
    j["originResult"] = halResultName(r);
    s.check(r, "set the viewport origin");
    plain += "Viewport origin of " + s.device() + " is now " + std::to_string(first) + ", " + std::to_string(second) + ".\n";
  }
  s.emit(j, plain);
}

// --- refresh rates --------------------------------------------------------------------

void refreshCommand(Session& s) {
  std::vector<LONG> list;
  HalResult listed = s.hal().enumRefreshRates(list);
  LONG stored = 0, inEffect = 0;
  HalResult got = s.hal().getRefreshRate(stored, inEffect);
  Mode mode = currentMode(s);
  std::vector<long> rates = offeredRates(list);
  json j = {{"device", s.device()}, {"mode", modeJson(mode)}};
  j["offered"] = listed == HAL_OK ? json(rates) : json(nullptr);
  j["stored"] = got == HAL_OK || got == HAL_SAFE_MODE ? rateJson(stored) : json(nullptr);
  j["inEffect"] = got == HAL_OK || got == HAL_SAFE_MODE ? json(inEffect) : json(nullptr);
  j["fromStoredSettings"] = got == HAL_SAFE_MODE;
  Facts facts;
  facts.add("Device", s.device());
  facts.add("Mode", modeText(mode));
  facts.add("Offered", listed != HAL_OK ? "not answered"
                       : rates.empty()  ? "default, optimal"
                                        : joined(rates, ", ") + " Hz (and default, optimal)");
  if (got == HAL_OK || got == HAL_SAFE_MODE) {
    facts.add("Stored choice", stored == 0 ? "default (none stored)" : rateText(stored));
    facts.add("In effect", inEffect ? std::to_string(inEffect) + " Hz" : "unknown");
    if (got == HAL_SAFE_MODE) facts.add("Source", "the stored display settings (fail-safe boot)");
  } else {
    facts.add("Stored choice", "not answered");
    facts.add("In effect", "not answered");
  }
  s.emit(j, facts.text());
  if (got != HAL_OK && got != HAL_SAFE_MODE) s.fail(got, "read the refresh rate");
  s.check(listed, "list the refresh rates");
}

// N hertz, 0 for "default", -1 for "optimal".
long rateArgument(const std::string& text) {
  long rate = 0;
  if (text == "default") return 0;
  if (text == "optimal") return -1;
  if (!parseInteger(text, 1, kMaxRefresh, rate)) {
    throw UsageError("the refresh rate must be a number of hertz from 1 to 255, \"default\" or \"optimal\", not \"" +
                     text + "\"");
  }
  return rate;
}

void refreshSetCommand(Session& s, const std::string& text, bool force, int confirmSeconds) {
  long rate = rateArgument(text);
  if (rate > 0 && !force) {
    std::vector<LONG> list;
    if (s.hal().enumRefreshRates(list) == HAL_OK) {
      std::vector<long> rates = offeredRates(list);
      if (std::find(rates.begin(), rates.end(), rate) == rates.end()) {
        throw CommandError(kExitRefused, std::to_string(rate) + " Hz is not offered for the mode in effect on " +
                                             s.device() + " (offered: " + (rates.empty() ? "none" : joined(rates, ", ")) +
                                             "); nothing was changed (add --force to try it)");
      }
    }
  }
  LONG previous = 0, inEffect = 0;
  HalResult before = s.hal().getRefreshRate(previous, inEffect);
  json j = {{"device", s.device()}, {"rate", rateJson(rate)}};
  j["previous"] = before == HAL_OK ? rateJson(previous) : json(nullptr);
  confirmedChange(
      s, confirmSeconds, rateText(rate), j,
      [&] {
        HalResult r = s.hal().setRefreshRate(rate);
        j["result"] = halResultName(r);
        s.check(r, "set the refresh rate to " + rateText(rate));
      },
      [&] { return s.hal().setRefreshRate(before == HAL_OK ? previous : 0); });
  s.emit(j, "Refresh rate of " + s.device() + " is now " + rateText(rate) + ".\n");
}

void refreshResetCommand(Session& s) {
  HalResult r = s.hal().resetRefreshRate();
  json j = {{"device", s.device()}, {"result", halResultName(r)}};
  if (r != HAL_OK) {
    s.emit(j, "");
    s.fail(r, "reset the refresh rate");
  }
  s.emit(j, "Refresh rate and monitor geometry of " + s.device() + " reset for the mode in effect.\n");
}

// --- monitor and geometry -----------------------------------------------------------------

json adjustJson(const AdjustPair& p) {
  return {{"first", p.first}, {"second", p.second}, {"info", {p.info.Item1, p.info.Item2, p.info.Item3, p.info.Item4}}};
}

std::string adjustText(const AdjustPair& p) {
  return std::to_string(p.first) + ", " + std::to_string(p.second) + "  (info " + std::to_string(p.info.Item1) + " " +
         std::to_string(p.info.Item2) + " " + std::to_string(p.info.Item3) + " " + std::to_string(p.info.Item4) + ")";
}

void monitorCommand(Session& s) {
  MonitorInfoRecord record;
  HalResult info = s.hal().getMonitorInfo(record);
  AdjustPair a, b;
  HalResult ra = s.hal().getMonitorAdjust('a', a), rb = s.hal().getMonitorAdjust('b', b);
  std::string description(record.MonitorDescription, strnlen(record.MonitorDescription, sizeof record.MonitorDescription));
  json j = {{"device", s.device()}};
  j["monitor"] = info == HAL_OK && record.Valid
                     ? json({{"description", description}, {"maxWidth", record.MaxWidth}, {"maxHeight", record.MaxHeight}})
                     : json(nullptr);
  j["adjustA"] = ra == HAL_OK ? adjustJson(a) : json(nullptr);
  j["adjustB"] = rb == HAL_OK ? adjustJson(b) : json(nullptr);
  Facts facts;
  if (info == HAL_OK && record.Valid) {
    facts.add("Monitor", description);
    facts.add("Largest resolution", sizeText(record.MaxWidth, record.MaxHeight));
  } else {
    facts.add("Monitor", info == HAL_OK ? "no mode list in the registry" : "not found in the registry");
  }
  facts.add("Geometry A", ra == HAL_OK ? adjustText(a) : "not answered");
  facts.add("Geometry B", rb == HAL_OK ? adjustText(b) : "not answered");
  s.emit(j, facts.text());
  if (info == HAL_MODE_FAILED) {
    throw CommandError(kExitModeFailed, "the monitor is not described in the registry (a key on the path from its "
                                        "device node to its class key is missing); reinstall the monitor in Control "
                                        "Panel, Display, Settings");
  }
  s.check(info, "describe the monitor");
  s.check(ra, "read monitor geometry A");
  s.check(rb, "read monitor geometry B");
}

void adjustCommand(Session& s, char pair) {
  AdjustPair p;
  HalResult r = s.hal().getMonitorAdjust(pair, p);
  std::string name = std::string("geometry ") + static_cast<char>(toupper(pair));
  s.check(r, "read monitor " + name);
  Facts facts;
  facts.add("Device", s.device());
  facts.add("First", std::to_string(p.first));
  facts.add("Second", std::to_string(p.second));
  facts.add("Info", std::to_string(p.info.Item1) + " " + std::to_string(p.info.Item2) + " " +
                        std::to_string(p.info.Item3) + " " + std::to_string(p.info.Item4));
  json j = adjustJson(p);
  j["device"] = s.device();
  j["pair"] = std::string(1, pair);
  s.emit(j, facts.text());
}

void adjustArguments(const std::string& firstText, const std::string& secondText, long& first, long& second) {
  if (!parseInteger(firstText, -2147483647L - 1, 2147483647L, first) ||
      !parseInteger(secondText, -2147483647L - 1, 2147483647L, second)) {
    throw UsageError("the two geometry values must be whole numbers (32-bit)");
  }
}

void adjustSetCommand(Session& s, char pair, const std::string& firstText, const std::string& secondText) {
  long first = 0, second = 0;
  adjustArguments(firstText, secondText, first, second);
  HalResult r = s.hal().setMonitorAdjust(pair, first, second);
  std::string name = std::string("geometry ") + static_cast<char>(toupper(pair));
  json j = {{"device", s.device()}, {"pair", std::string(1, pair)}, {"first", first}, {"second", second},
            {"result", halResultName(r)}};
  s.check(r, "set monitor " + name);
  s.emit(j, "Monitor " + name + " of " + s.device() + " is now " + std::to_string(first) + ", " +
                std::to_string(second) + ".\n");
}

// --- gamma ----------------------------------------------------------------------------------

void writeTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file.good()) throw CommandError(kExitFile, "cannot write " + path + "; check the folder and its permissions");
}

void gammaCommand(Session& s, const std::string& plot) {
  HalResult supported = s.hal().isGammaSupported();
  GammaRamp ramp;
  HalResult got = s.hal().getGammaRamp(ramp);
  json j = {{"device", s.device()}, {"supported", supported == HAL_OK}};
  j["ramp"] = got == HAL_OK ? rampToJson(ramp) : json(nullptr);
  std::string plain = std::string("Gamma ramp of ") + s.device() + ": " +
                      (supported == HAL_OK ? "supported" : "not supported by the driver") + "\n";
  if (got == HAL_OK) {
    Table table({"LEVEL", "RED", "GREEN", "BLUE"});
    for (int level = 0; level < KVHAL_GAMMA_ENTRIES; level += 16) {
      table.add({std::to_string(level), std::to_string(ramp.red[level]), std::to_string(ramp.green[level]),
                 std::to_string(ramp.blue[level])});
    }
    table.add({"255", std::to_string(ramp.red[255]), std::to_string(ramp.green[255]), std::to_string(ramp.blue[255])});
    plain += table.text() + "(every 16th level; --json gives all 256)\n";
  }
  if (!plot.empty() && got == HAL_OK) {
    writeTextFile(plot, rampSvg(ramp, "Gamma ramp of " + s.device()));
    j["plot"] = plot;
    plain += "Plot written to " + plot + ".\n";
  }
  s.emit(j, plain);
  s.check(got, "read the gamma ramp");
  if (supported != HAL_OK) s.fail(supported, "report gamma support");
}

bool parseGammaValues(const std::string& text, double values[3]) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, ',')) parts.push_back(part);
  if (parts.size() != 1 && parts.size() != 3) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    char* end = nullptr;
    double value = strtod(parts[i].c_str(), &end);
    if (parts[i].empty() || *end != 0) return false;
    values[i] = value;
  }
  if (parts.size() == 1) values[1] = values[2] = values[0];
  return true;
}

// The ramp of `gamma set`: from gamma values or a ramp file; `j` gets which.
GammaRamp gammaArgument(const std::string& source, json& j) {
  double values[3] = {1, 1, 1};
  GammaRamp ramp;
  if (parseGammaValues(source, values)) {
    for (double v : values) {
      if (!(v >= kMinGamma && v <= kMaxGamma)) {
        throw UsageError("a gamma value must lie from 0.1 to 10 (1.0 leaves the colours as they are)");
      }
    }
    ramp = rampFromGamma(values[0], values[1], values[2]);
    j["gamma"] = {values[0], values[1], values[2]};
  } else if (source.find_first_not_of("0123456789.,+-eE ") == std::string::npos && !std::ifstream(source)) {
    // Numbers that are not one value or three: a mistyped value, not a file.
    throw UsageError("give one gamma value G or three values R,G,B (each from 0.1 to 10), or a CSV/JSON ramp file, "
                     "not \"" + source + "\"");
  } else {
    std::string error;
    if (!readRampFile(source, ramp, &error)) throw CommandError(kExitFile, error);
    j["file"] = source;
  }
  return ramp;
}

void gammaSetCommand(Session& s, const std::string& source) {
  json j = {{"device", s.device()}};
  GammaRamp ramp = gammaArgument(source, j);
  HalResult r = s.hal().setGammaRamp(ramp);
  j["result"] = halResultName(r);
  s.check(r, "set the gamma ramp");
  s.emit(j, "Gamma ramp of " + s.device() + " set.\n");
}

void gammaResetCommand(Session& s) {
  HalResult r = s.hal().resetGammaRamp();
  json j = {{"device", s.device()}, {"result", halResultName(r)}};
  s.check(r, "reset the gamma ramp");
  s.emit(j, "Gamma ramp of " + s.device() + " reset to the identity.\n");
}

// --- info -------------------------------------------------------------------------------------

struct InfoFact {
  LONG number;
  const char* key;
  const char* label;
};

const InfoFact kInfoFacts[] = {
    {KVHAL_INFO_DESCRIPTION, "description", "Driver description"},
    {KVHAL_INFO_REGISTRY_NODE, "registryNode", "Registry node"},
    {KVHAL_INFO_MEMORY_MB, "memoryMegabytes", "Display memory (MB)"},
    {KVHAL_INFO_TEXT1, "text1", "Driver text 1"},
    {KVHAL_INFO_TEXT2, "text2", "Driver text 2"},
    {KVHAL_INFO_TEXT3, "text3", "Driver text 3"},
    {KVHAL_INFO_VALUE1, "value1", "Driver value 1"},
    {KVHAL_INFO_VALUE2, "value2", "Driver value 2"},
    {KVHAL_INFO_FILE1_NAME, "file1Name", "First file"},
    {KVHAL_INFO_FILE1_VERSION, "file1Version", "First file version"},
    {KVHAL_INFO_FILE1_DATE, "file1Date", "First file date"},
    {KVHAL_INFO_FILE1_TIME, "file1Time", "First file time"},
    {KVHAL_INFO_FILE1_SIZE, "file1Size", "First file size (bytes)"},
    {KVHAL_INFO_FILE2_NAME, "file2Name", "Second file"},
    {KVHAL_INFO_FILE2_VERSION, "file2Version", "Second file version"},
    {KVHAL_INFO_FILE2_DATE, "file2Date", "Second file date"},
    {KVHAL_INFO_FILE2_TIME, "file2Time", "Second file time"},
    {KVHAL_INFO_FILE2_SIZE, "file2Size", "Second file size (bytes)"},
};

void infoCommand(Session& s) {
  json facts = json::object();
  Facts plain;
  plain.add("Device", s.device());
  HalResult firstFailure = HAL_OK;
  for (const InfoFact& fact : kInfoFacts) {
    std::string text;
    HalResult r = s.hal().getInfo(fact.number, text);
    facts[fact.key] = r == HAL_OK ? json(text) : json(nullptr);
    plain.add(fact.label, r == HAL_OK ? text : "not answered");
    if (r != HAL_OK && firstFailure == HAL_OK) firstFailure = r;
  }
  s.emit({{"device", s.device()}, {"info", facts}}, plain.text());
  s.check(firstFailure, "report the driver information");
}

// --- profile --------------------------------------------------------------------------------------

void profileSaveCommand(Session& s, const std::string& path) {
  json p = {{"kvctlProfile", 1}, {"device", s.device()}};
  Mode mode = currentMode(s);
  if (mode.width) p["mode"] = modeJson(mode);
  DWORD width = 0, height = 0;
  s.hal().getViewportSize(width, height);
  p["viewport"] = {{"width", width}, {"height", height}};
  LONG first = 0, second = 0;
  if (s.hal().getViewportOrigin(first, second) == HAL_OK) p["viewportOrigin"] = {{"first", first}, {"second", second}};
  LONG stored = 0, inEffect = 0;
  if (s.hal().getRefreshRate(stored, inEffect) == HAL_OK) p["refresh"] = rateJson(stored);
  for (char pair : {'a', 'b'}) {
    AdjustPair values;
    if (s.hal().getMonitorAdjust(pair, values) == HAL_OK) {
      p[pair == 'a' ? "adjustA" : "adjustB"] = {{"first", values.first}, {"second", values.second}};
    }
  }
  GammaRamp ramp;
  if (s.hal().getGammaRamp(ramp) == HAL_OK) p["gamma"] = rampToJson(ramp);
  writeTextFile(path, p.dump(2) + "\n");
  std::vector<std::string> saved;
  for (auto& item : p.items()) {
    if (item.key() != "kvctlProfile" && item.key() != "device") saved.push_back(item.key());
  }
  std::string list;
  for (const std::string& key : saved) list += (list.empty() ? "" : ", ") + key;
  s.emit({{"device", s.device()}, {"file", path}, {"saved", saved}},
         "Saved " + list + " of " + s.device() + " to " + path + ".\n");
}

// A profile checked in full before anything is applied.
struct Profile {
  std::optional<Mode> mode;
  std::optional<std::pair<long, long>> viewport, origin, adjustA, adjustB;
  std::optional<long> refresh;
  std::optional<GammaRamp> gamma;
};

long profileNumber(const json& value, const std::string& what, long minimum, long maximum) {
  if (!value.is_number_integer() || value.get<long>() < minimum || value.get<long>() > maximum) {
    throw CommandError(kExitFile, "the profile's " + what + " must be a whole number from " + std::to_string(minimum) +
                                      " to " + std::to_string(maximum));
  }
  return value.get<long>();
}

std::pair<long, long> profilePair(const json& value, const char* a, const char* b, const std::string& what,
                                  long minimum, long maximum) {
  if (!value.is_object() || !value.contains(a) || !value.contains(b)) {
    throw CommandError(kExitFile, "the profile's " + what + " needs \"" + a + "\" and \"" + b + "\"");
  }
  return {profileNumber(value[a], what + " " + a, minimum, maximum),
          profileNumber(value[b], what + " " + b, minimum, maximum)};
}

Profile readProfile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CommandError(kExitFile, "cannot read the profile " + path);
  json p = json::parse(file, nullptr, false);
  if (p.is_discarded() || !p.is_object() || !p.contains("kvctlProfile")) {
    throw CommandError(kExitFile, path + " is not a kvctl profile (write one with 'kvctl profile save FILE')");
  }
  Profile profile;
  const long int32Min = -2147483647L - 1, int32Max = 2147483647L;
  if (p.contains("mode")) {
    const json& m = p["mode"];
    auto size = profilePair(m, "width", "height", "mode", 1, kMaxPixels);
    long bits = profileNumber(m.value("bitsPerPixel", json()), "mode bitsPerPixel", 1, 32);
    profile.mode = Mode{static_cast<DWORD>(size.first), static_cast<DWORD>(size.second), static_cast<DWORD>(bits)};
  }
  if (p.contains("viewport")) profile.viewport = profilePair(p["viewport"], "width", "height", "viewport", 1, kMaxPixels);
  if (p.contains("viewportOrigin")) {
    profile.origin = profilePair(p["viewportOrigin"], "first", "second", "viewport origin", -kMaxPixels, kMaxPixels);
  }
  if (p.contains("refresh")) {
    const json& r = p["refresh"];
    if (r == "default") profile.refresh = 0;
    else if (r == "optimal") profile.refresh = -1;
    else profile.refresh = profileNumber(r, "refresh", 1, kMaxRefresh);
  }
  if (p.contains("adjustA")) profile.adjustA = profilePair(p["adjustA"], "first", "second", "adjustA", int32Min, int32Max);
  if (p.contains("adjustB")) profile.adjustB = profilePair(p["adjustB"], "first", "second", "adjustB", int32Min, int32Max);
  if (p.contains("gamma")) {
    GammaRamp ramp;
    std::string error;
    if (!rampFromJson(p["gamma"], ramp, &error)) throw CommandError(kExitFile, "the profile's gamma: " + error);
    profile.gamma = ramp;
  }
  return profile;
}

// Applies in the order the settings depend on one another: the mode first
// (it resets the viewport), then the viewport, the refresh rate of that
// mode, the geometry stored per mode and rate, and the gamma ramp.
void profileApplyCommand(Session& s, const std::string& path, bool force) {
  Profile profile = readProfile(path);
  if (profile.mode && !force) {
    std::vector<Mode> modes;
    s.hal().enumModes(modes);
    if (!listed(modes, *profile.mode)) {
      throw CommandError(kExitRefused, "the profile's mode " + modeText(*profile.mode) +
                                           " is not a mode that the system lists for " + s.device() +
                                           "; nothing was changed (add --force to apply it anyway)");
    }
  }
  json steps = json::array();
  std::string plain;
  auto step = [&](const std::string& name, const std::string& action, HalResult r) {
    steps.push_back({{"setting", name}, {"result", halResultName(r)}});
    plain += "  " + name + ": " + (r == HAL_OK ? "applied" : halResultName(r)) + "\n";
    if (r != HAL_OK) {
      s.emit({{"device", s.device()}, {"file", path}, {"steps", steps}}, "Applied from " + path + " before the failure:\n" + plain);
      s.fail(r, action);
    }
  };
  if (profile.mode) step("mode", "change the mode to " + modeText(*profile.mode), s.hal().setMode(*profile.mode));
  if (profile.viewport) {
    step("viewport", "set the viewport size",
         s.hal().setViewportSize(static_cast<DWORD>(profile.viewport->first), static_cast<DWORD>(profile.viewport->second)));
  }
  if (profile.origin) {
    step("viewportOrigin", "set the viewport origin", s.hal().setViewportOrigin(profile.origin->first, profile.origin->second));
  }
  if (profile.refresh) step("refresh", "set the refresh rate to " + rateText(*profile.refresh), s.hal().setRefreshRate(*profile.refresh));
  if (profile.adjustA) step("adjustA", "set monitor geometry A", s.hal().setMonitorAdjust('a', profile.adjustA->first, profile.adjustA->second));
  if (profile.adjustB) step("adjustB", "set monitor geometry B", s.hal().setMonitorAdjust('b', profile.adjustB->first, profile.adjustB->second));
  if (profile.gamma) step("gamma", "set the gamma ramp", s.hal().setGammaRamp(*profile.gamma));
  s.emit({{"device", s.device()}, {"file", path}, {"steps", steps}},
         "Applied " + path + " to " + s.device() + ":\n" + plain);
}

// Adds a subcommand whose action needs the device opened.
// `check` looks at its arguments before the library is asked anything.
CLI::App* deviceCommand(CLI::App& parent, const std::string& name, const std::string& description,
                        std::vector<Command>& commands, std::function<void(Session&)> run,
                        std::function<void()> check = nullptr) {
  CLI::App* sub = parent.add_subcommand(name, description);
  commands.push_back({sub,
                      [run](Session& s) {
                        s.openDevice();
                        run(s);
                      },
                      nullptr, std::move(check)});
  return sub;
}

}  // namespace

bool parseInteger(const std::string& text, long minimum, long maximum, long& value) {
  if (text.empty() || text.size() > 12) return false;
  size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size() || text.find_first_not_of("0123456789", start) != std::string::npos) return false;
  long long number = strtoll(text.c_str(), nullptr, 10);
  if (number < minimum || number > maximum) return false;
  value = static_cast<long>(number);
  return true;
}

bool parseMode(const std::string& text, DWORD& width, DWORD& height, DWORD* bitsPerPixel) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, 'x')) parts.push_back(part);
  if (!text.empty() && text.back() == 'x') return false;
  size_t wanted = bitsPerPixel ? 3 : 2;
  if (parts.size() != 2 && parts.size() != wanted) return false;
  long w = 0, h = 0, bits = 0;
  if (!parseInteger(parts[0], 1, kMaxPixels, w) || !parseInteger(parts[1], 1, kMaxPixels, h)) return false;
  if (parts.size() == 3) {
    if (!parseInteger(parts[2], 1, 32, bits)) return false;
  }
  width = static_cast<DWORD>(w);
  height = static_cast<DWORD>(h);
  if (bitsPerPixel) *bitsPerPixel = static_cast<DWORD>(bits);
  return true;
}

void addDisplayCommands(CLI::App& app, CommandArguments& arguments, std::vector<Command>& commands) {
  CommandArguments& a = arguments;
  CLI::App* devices = app.add_subcommand("devices", "List the display devices and the escapes their drivers answer");
  commands.push_back({devices, devicesCommand, nullptr, nullptr});

  deviceCommand(app, "modes", "List the display modes the system offers", commands, modesCommand);

  auto* mode = deviceCommand(app, "mode", "Show the mode in effect (or: mode set WIDTHxHEIGHT[xBPP])", commands, modeCommand);
  auto* modeSet = deviceCommand(
      *mode, "set", "Change the display mode", commands,
      [&a](Session& s) { modeSetCommand(s, a.mode, a.modeForce, a.modeConfirm); }, [&a] { modeArgument(a.mode); });
  modeSet->add_option("MODE", a.mode, "WIDTHxHEIGHT or WIDTHxHEIGHTxBPP, e.g. 1024x768x16")->required();
  modeSet->add_flag("--force", a.modeForce, "Try a mode that 'kvctl modes' does not list");
  modeSet->add_option("--confirm", a.modeConfirm, "Ask to keep the change; restore it after SECONDS without a yes")
      ->check(CLI::Range(1, 3600));

  deviceCommand(app, "resolutions", "List the resolutions of the driver's viewport for the mode in effect", commands,
                resolutionsCommand);

  auto* viewport = deviceCommand(app, "viewport", "Show the viewport size and origin (or: viewport set)", commands,
                                 viewportCommand);
  auto* viewportSet = deviceCommand(
      *viewport, "set", "Set the viewport size and/or origin", commands,
      [&a](Session& s) { viewportSetCommand(s, a.viewportSize, a.viewportOrigin); },
      [&a] {
        DWORD width = 0, height = 0;
        long first = 0, second = 0;
        viewportArguments(a.viewportSize, a.viewportOrigin, width, height, first, second);
      });
  viewportSet->add_option("SIZE", a.viewportSize, "WIDTHxHEIGHT");
  viewportSet->add_option("--origin", a.viewportOrigin, "FIRST SECOND")->expected(2)->allow_extra_args(false);

  auto* refresh = deviceCommand(app, "refresh", "Show the refresh rates: offered, stored choice, in effect", commands,
                                refreshCommand);
  auto* refreshSet = deviceCommand(*refresh, "set", "Set the refresh rate: N hertz, default or optimal", commands,
                                   [&a](Session& s) { refreshSetCommand(s, a.refresh, a.refreshForce, a.refreshConfirm); },
                                   [&a] { rateArgument(a.refresh); });
  refreshSet->add_option("RATE", a.refresh, "hertz, \"default\" or \"optimal\"")->required();
  refreshSet->add_flag("--force", a.refreshForce, "Try a rate that 'kvctl refresh' does not offer");
  refreshSet->add_option("--confirm", a.refreshConfirm, "Ask to keep the change; restore it after SECONDS without a yes")
      ->check(CLI::Range(1, 3600));
  deviceCommand(*refresh, "reset", "Remove the stored geometry of the mode and rate, and apply the rate again",
                commands, refreshResetCommand);

  deviceCommand(app, "monitor", "Describe the monitor and show both geometry pairs", commands, monitorCommand);

  CLI::App* adjust = app.add_subcommand("adjust", "Show or set a monitor geometry pair: adjust a|b [set X Y]");
  adjust->require_subcommand(1);
  for (char pair : {'a', 'b'}) {
    auto* sub = deviceCommand(*adjust, std::string(1, pair), std::string("Monitor geometry pair ") + char(toupper(pair)),
                              commands, [pair](Session& s) { adjustCommand(s, pair); });
    std::string* mine = a.adjust[pair - 'a'];
    auto* set = deviceCommand(
        *sub, "set", "Set the pair", commands, [pair, mine](Session& s) { adjustSetCommand(s, pair, mine[0], mine[1]); },
        [mine] {
          long first = 0, second = 0;
          adjustArguments(mine[0], mine[1], first, second);
        });
    set->add_option("FIRST", mine[0], "signed whole number")->required();
    set->add_option("SECOND", mine[1], "signed whole number")->required();
  }

  auto* gamma = deviceCommand(app, "gamma", "Show gamma support and the ramp (or: gamma set, gamma reset)", commands,
                              [&a](Session& s) { gammaCommand(s, a.gammaPlot); });
  gamma->add_option("--plot", a.gammaPlot, "Also draw the three curves into FILE.svg");
  auto* gammaSet = deviceCommand(*gamma, "set", "Set the ramp from a gamma value (G or R,G,B) or a CSV/JSON file",
                                 commands, [&a](Session& s) { gammaSetCommand(s, a.gammaSource); },
                                 [&a] {
                                   json unused;
                                   gammaArgument(a.gammaSource, unused);
                                 });
  gammaSet->add_option("SOURCE", a.gammaSource, "e.g. 1.2, 1.0,1.1,0.9, ramp.csv or ramp.json")->required();
  deviceCommand(*gamma, "reset", "Reset the ramp to the identity", commands, gammaResetCommand);

  deviceCommand(app, "info", "Show everything the driver reports about itself and its files", commands, infoCommand);

  CLI::App* profile = app.add_subcommand("profile", "Save or apply every setting of a device as one JSON file");
  profile->require_subcommand(1);
  auto* save = deviceCommand(*profile, "save", "Save the device's settings", commands,
                             [&a](Session& s) { profileSaveCommand(s, a.profileFile); });
  save->add_option("FILE", a.profileFile, "profile file (JSON)")->required();
  auto* apply = deviceCommand(*profile, "apply", "Apply a saved profile", commands,
                              [&a](Session& s) { profileApplyCommand(s, a.profileFile, a.profileForce); },
                              [&a] { readProfile(a.profileFile); });
  apply->add_option("FILE", a.profileFile, "profile file (JSON)")->required();
  apply->add_flag("--force", a.profileForce, "Apply a mode that the system does not list");
}

}  // namespace kvctl
