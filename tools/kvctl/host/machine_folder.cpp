/*
 * Turns an emulated machine into the texts of machine.json and registry.reg and builds it back
 * from them. Saving runs from describeMachine through machineDescriptionText, which adds the
 * driver files and then drops what a load supplies by itself. Loading checks nesting, parses,
 * applies the description to a preset and then replaces the registry. The writing and reading
 * helpers mirror each other key by key, so a change to one needs its partner changed too. A bad
 * field leaves the helpers as a BadField exception, which machineFromDescription turns into a
 * message; the rest reports failure by false and an error text.
 */
#include "machine_folder.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>

#include "description_fields.h"
#include "description_text.h"
#include "emu/reference_driver.h"
#include "emu/regedit4.h"
#include "file_system.h"
#include "json_text.h"

namespace kvctl {

using nlohmann::json;

namespace {

// 2: a driver's gamma table and the system files only where they differ
// from what the machine starts with (1 wrote both always; both load).
constexpr int kDescriptionVersion = 2, kOldestDescriptionVersion = 1;
// Far deeper than the description itself goes (6), with room for what
// a user adds; parsing and copying JSON recurse as deep as it nests.
constexpr int kDescriptionDepthLimit = 64;

// As deep as Windows nests registry keys; the registry's own code recurses
// through the levels.
constexpr int kRegistryDepthLimit = 512;

// The line of the first key of the REGEDIT4 text that nests deeper than
// `limit` levels below its root, 0 when none does.
int firstKeyTooDeep(const std::string& text, int limit) {
  int line = 1;
  for (size_t start = 0; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // On a blank line this search runs on into a later line or to npos; the first < end test below
    // rejects both, so a bracket counts only for its own line.
    size_t first = text.find_first_not_of(" \t", start);
    // Each backslash is one level below the root: [HKEY_CURRENT_USER\A\B] has two, so it passes a
    // limit of 2 and fails a limit of 1.
    if (first < end && text[first] == '[' &&
        std::count(text.begin() + static_cast<long>(first), text.begin() + static_cast<long>(end), '\\') > limit) {
      return line;
    }
    // For a last line without a newline, end is the text's size, so start goes past it and the
    // loop ends.
    start = end + 1;
  }
  return 0;
}

// Whether no array or object of the JSON text nests deeper than `limit`
// (brackets inside strings do not count).
bool nestedWithin(const std::string& text, int limit) {
  // Brackets are counted, not matched, so malformed text such as [} passes here and is left to the
  // parser. The scan itself does not recurse, so it can run on text of any depth.
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the character after a backslash, so that an escaped quote does not end the string
      // and expose the brackets after it.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, [[1]] passes and the third opening bracket of [[[1]]] is refused.
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// --- Description: small pieces ----------------------------------------------------

std::string hexBytes(const std::vector<uint8_t>& bytes) {
  // Lower case without separators is a fixed form: leaveOutDefaults compares these texts to
  // recognise the identity ramp, so equal bytes must give equal text.
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Gives -1 for anything but a hex digit; bytesFromHex tests for the negative value.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<uint8_t> bytesFromHex(const Field& field) {
  std::string text = field.text();
  std::vector<uint8_t> bytes;
  // An odd last digit is left unread, so the pair never reaches past the end of the text.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int high = hexValue(text[i]), low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  // One test catches both faults: "12g4" stops after one byte and 2 is not 4, while "abc" yields
  // one byte and 2 is not 3. The empty text passes and gives no bytes.
  if (bytes.size() * 2 != text.size()) field.refuse("must be hex digits, two per byte");
  return bytes;
}

// Sizes in pixels, colour depths and rates as the display settings take them.
constexpr uint64_t kMaxPixels = 65535, kMaxDepth = 32, kMaxRate = 255;

json modeJson(const emu::DisplayMode& m) {
  return {{"width", m.width}, {"height", m.height}, {"bitsPerPixel", m.bitsPerPixel}, {"refresh", m.refresh}};
}

// A side of 0 is refused here, though mode table records and the viewport take 0.
uint32_t sideFrom(const Field& j) { return static_cast<uint32_t>(j.integer(1, kMaxPixels)); }

// The colour depths a display mode has.
uint32_t depthFrom(const Field& j) {
  uint32_t depth = static_cast<uint32_t>(j.unsignedInteger(kMaxDepth));
  // Values above 32 were refused by the range check; this turns away the gaps, such as 2 or 12. No
  // return follows the loop, so refuse has to leave by throwing.
  for (uint32_t known : {1u, 4u, 8u, 15u, 16u, 24u, 32u}) {
    if (depth == known) return depth;
  }
  j.refuse("must be 1, 4, 8, 15, 16, 24 or 32 bits per pixel");
}

emu::DisplayMode modeFrom(const Field& j) {
  return {sideFrom(j["width"]), sideFrom(j["height"]), depthFrom(j["bitsPerPixel"]),
          static_cast<uint32_t>(j["refresh"].unsignedInteger(kMaxRate))};
}

// A record is an array of width, height, depth and refresh, which tableFrom reads by position, so
// the order is part of the file format. reportedCount is stored beside the records because it need
// not equal their number; null stands for a table that sets none.
json tableJson(const emu::ReferenceDriver::ModeTable& table) {
  json records = json::array();
  for (const auto& r : table.records) records.push_back({r.width, r.height, r.depth, r.refresh});
  json j = {{"records", records}};
  j["reportedCount"] = table.reportedCount ? json(*table.reportedCount) : json(nullptr);
  return j;
}

emu::ReferenceDriver::ModeTable tableFrom(const Field& j) {
  emu::ReferenceDriver::ModeTable table;
  for (const Field& r : j["records"].items()) {
    // Records are held to looser rules than display modes: depth may be any byte value, not only
    // the known colour depths.
    table.records.push_back({static_cast<uint32_t>(r[0].unsignedInteger(kMaxPixels)),
                             static_cast<uint32_t>(r[1].unsignedInteger(kMaxPixels)), r[2].u8(), r[3].u8()});
  }
  // Null leaves the new table's reportedCount untouched, which keeps "none set" apart from a
  // reported count of 0.
  if (!j["reportedCount"].isNull()) table.reportedCount = j["reportedCount"].u32();
  return table;
}

json pairJson(const emu::ReferenceDriver::AdjustPair& p) {
  return {{"first", p.first}, {"second", p.second}, {"info", {p.info[0], p.info[1], p.info[2], p.info[3]}}};
}

emu::ReferenceDriver::AdjustPair pairFrom(const Field& j) {
  emu::ReferenceDriver::AdjustPair p;
  p.first = j["first"].i32();
  p.second = j["second"].i32();
  for (size_t i = 0; i < 4; ++i) p.info[i] = j["info"][i].u32();
  return p;
}

// --- Description: the driver -----------------------------------------------------------

json driverJson(const emu::DisplayDriver* base) {
  // The cast gives null both for a display without a driver and for a driver of another type, so
  // either is written as null and loads as a display without a driver.
  auto* d = dynamic_cast<const emu::ReferenceDriver*>(base);
  if (!d) return nullptr;
  const auto& f = d->facts;
  json j = {
      {"type", "reference"},
      {"escapeNumber", d->escapeNumber},
      {"interfaceId", d->interfaceId},
      {"commandCount", d->commandCount},
      {"checkTags", d->checkTags},
      {"facts",
       {{"value1", f.value1}, {"value2", f.value2}, {"text1", f.text1}, {"text2", f.text2},
        {"sizeMegabytes", f.sizeMegabytes}, {"text3", f.text3}, {"file1", f.file1}, {"file2", f.file2},
        {"description", f.description}, {"registryNode", f.registryNode}}},
      {"modeTable", tableJson(d->modeTable)},
      {"state",
       {{"currentMode", modeJson(d->currentMode)},
        {"refreshInEffect", d->refreshInEffect},
        {"viewport", {d->viewportWidth, d->viewportHeight}},
        {"origin", {d->originFirst, d->originSecond}},
        {"adjustA", pairJson(d->adjustA)},
        {"adjustB", pairJson(d->adjustB)},
        {"gammaTable", hexBytes(std::vector<uint8_t>(d->gammaTable.begin(), d->gammaTable.end()))}}},
  };
  // An absent map becomes null and an empty one the empty text, so the two stay distinct through a
  // save and a load.
  j["capabilityMap"] = d->capabilityMap ? json(hexBytes(*d->capabilityMap)) : json(nullptr);
  j["crsModeTable"] = d->crsModeTable ? tableJson(*d->crsModeTable) : json(nullptr);
  if (d->lastViewportModeRequest) {
    const auto& r = *d->lastViewportModeRequest;
    j["state"]["lastViewportModeRequest"] = {r.width, r.height, r.depth, r.refresh};
  } else {
    j["state"]["lastViewportModeRequest"] = nullptr;
  }
  return j;
}

// Sets the driver's configuration and state; after the display was added,
// since adding it tells the driver the mode (which resets the viewport).
void applyDriver(const Field& j, emu::ReferenceDriver& d) {
  d.escapeNumber = static_cast<int>(j["escapeNumber"].integer(0, 65535));
  d.interfaceId = j["interfaceId"].u32();
  d.commandCount = j["commandCount"].u32();
  d.checkTags = j["checkTags"].boolean();
  // The driver passed in is the one displayFrom has just made, so a null here, as for crsModeTable
  // below, leaves the value a new driver starts with.
  if (!j["capabilityMap"].isNull()) d.capabilityMap = bytesFromHex(j["capabilityMap"]);
  Field f = j["facts"];
  d.facts.value1 = f["value1"].u32();
  d.facts.value2 = f["value2"].u32();
  d.facts.text1 = f["text1"].text();
  d.facts.text2 = f["text2"].text();
  d.facts.sizeMegabytes = f["sizeMegabytes"].u32();
  d.facts.text3 = f["text3"].text();
  d.facts.file1 = f["file1"].text();
  d.facts.file2 = f["file2"].text();
  d.facts.description = f["description"].text();
  d.facts.registryNode = f["registryNode"].text();
  d.modeTable = tableFrom(j["modeTable"]);
  if (!j["crsModeTable"].isNull()) d.crsModeTable = tableFrom(j["crsModeTable"]);
  Field s = j["state"];
  // The state goes straight into the fields, so mode, viewport and origin come back exactly as
  // saved, even where they disagree with each other.
  d.currentMode = modeFrom(s["currentMode"]);
  d.refreshInEffect = static_cast<uint8_t>(s["refreshInEffect"].unsignedInteger(kMaxRate));
  d.viewportWidth = static_cast<uint32_t>(s["viewport"][0].unsignedInteger(kMaxPixels));
  d.viewportHeight = static_cast<uint32_t>(s["viewport"][1].unsignedInteger(kMaxPixels));
  d.originFirst = s["origin"][0].u32();
  d.originSecond = s["origin"][1].u32();
  d.adjustA = pairFrom(s["adjustA"]);
  d.adjustB = pairFrom(s["adjustB"]);
  if (s.has("gammaTable")) {  // else the identity ramp a driver starts with
    std::vector<uint8_t> gamma = bytesFromHex(s["gammaTable"]);
    // The size is checked before the copy because the table does not grow: a longer text would be
    // written past its end and a shorter one would leave a mixed table.
    if (gamma.size() != d.gammaTable.size()) s["gammaTable"].refuse("must hold 1024 bytes (2048 hex digits)");
    std::copy(gamma.begin(), gamma.end(), d.gammaTable.begin());
  }
  if (!s["lastViewportModeRequest"].isNull()) {
    Field r = s["lastViewportModeRequest"];
    d.lastViewportModeRequest = emu::ReferenceDriver::ViewportModeRequest{
        static_cast<uint32_t>(r[0].unsignedInteger(kMaxPixels)), static_cast<uint32_t>(r[1].unsignedInteger(kMaxPixels)),
        r[2].u8(), r[3].u8()};
  }
}

// --- Description: devices, files, system ------------------------------------------------------

json displayJson(const emu::DisplayDevice& d) {
  json modes = json::array();
  for (const auto& m : d.modes) modes.push_back(modeJson(m));
  return {{"name", d.name},
          {"deviceString", d.deviceString},
          {"stateFlags", d.stateFlags},
          {"deviceId", d.deviceId},
          {"deviceKey", d.deviceKey},
          {"left", d.left},
          {"top", d.top},
          {"currentMode", modeJson(d.current)},
          {"registryMode", modeJson(d.registryMode)},
          {"modes", modes},
          {"driver", driverJson(d.driver.get())}};
}

// Makes the driver object but gives it only its starting values; applyDriver fills it in once the
// display is part of the machine. The "reference" check matters for machineFromDescription, which
// casts the driver to ReferenceDriver without testing it.
emu::DisplayDevice displayFrom(const Field& j) {
  emu::DisplayDevice d;
  d.name = j["name"].text();
  d.deviceString = j["deviceString"].text();
  d.stateFlags = j["stateFlags"].u32();
  d.deviceId = j["deviceId"].text();
  d.deviceKey = j["deviceKey"].text();
  d.left = j["left"].i32();
  d.top = j["top"].i32();
  d.current = modeFrom(j["currentMode"]);
  d.registryMode = modeFrom(j["registryMode"]);
  for (const Field& m : j["modes"].items()) d.modes.push_back(modeFrom(m));
  if (!j["driver"].isNull()) {
    if (j["driver"]["type"].text() != "reference") j["driver"]["type"].refuse("must be \"reference\"");
    d.driver = std::make_shared<emu::ReferenceDriver>();
  }
  return d;
}

// Joins the halves into one number: high 1 and low 5 give 4294967301. Widening comes before the
// shift, as shifting a 32-bit value by 32 is undefined.
uint64_t fileTimeValue(const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

json fileJson(const emu::SystemFile& f) {
  return {{"name", f.name},
          {"size", (uint64_t(f.sizeHigh) << 32) | f.sizeLow},
          {"lastWrite", fileTimeValue(f.lastWrite)},
          {"attributes", f.attributes},
          {"versionData", hexBytes(f.versionData)}};
}

emu::SystemFile fileFrom(const Field& j) {
  emu::SystemFile f;
  f.name = j["name"].text();
  uint64_t size = j["size"].unsignedInteger(UINT64_MAX), time = j["lastWrite"].unsignedInteger(UINT64_MAX);
  // The cast keeps the low 32 bits and the shift below brings down the high ones: 5368709120
  // splits into sizeHigh 1 and sizeLow 1073741824.
  f.sizeLow = static_cast<DWORD>(size);
  f.sizeHigh = static_cast<DWORD>(size >> 32);
  f.lastWrite.dwLowDateTime = static_cast<DWORD>(time);
  f.lastWrite.dwHighDateTime = static_cast<DWORD>(time >> 32);
  f.attributes = j["attributes"].u32();
  f.versionData = bytesFromHex(j["versionData"]);
  return f;
}

const char* bootModeName(emu::BootMode mode) {
  switch (mode) {
    case emu::BootMode::Normal: return "normal";
    case emu::BootMode::FailSafe: return "failsafe";
    case emu::BootMode::FailSafeWithNetwork: return "failsafe-network";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers that
  // warn about unhandled enumerators can point here when one is added.
  return "normal";
}

// Matches the exact lower-case names bootModeName writes; a new mode needs its name in both
// functions and in the message.
emu::BootMode bootModeFrom(const Field& field) {
  std::string name = field.text();
  if (name == "normal") return emu::BootMode::Normal;
  if (name == "failsafe") return emu::BootMode::FailSafe;
  if (name == "failsafe-network") return emu::BootMode::FailSafeWithNetwork;
  field.refuse("must be \"normal\", \"failsafe\" or \"failsafe-network\"");
}

// The files the drivers name, as the description lists them: the machine
// finds files only by name.
json driverFilesJson(const emu::Machine& machine) {
  emu::Machine& m = const_cast<emu::Machine&>(machine);  // the display list has no const accessor
  std::vector<std::string> names;
  for (const auto& d : m.displays()) {
    if (auto* driver = dynamic_cast<emu::ReferenceDriver*>(d.driver.get())) {
      names.push_back(driver->facts.file1);
      names.push_back(driver->facts.file2);
    }
  }
  // Sorting and removing duplicates makes the list independent of display order and lists a file
  // shared by two drivers once. leaveOutDefaults compares whole arrays, where order counts.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  json files = json::array();
  for (const std::string& name : names) {
    // A name the machine has no file for is passed over, so a driver may name a file that does not
    // exist.
    if (const emu::SystemFile* file = m.systemFile(name)) files.push_back(fileJson(*file));
  }
  return files;
}

// Builds a preset once per name to learn its driver files, since every save compares against them.
// The returned reference stays valid as more presets are added, because std::map does not move its
// elements.
const json& presetFilesJson(const std::string& preset) {
  static std::map<std::string, json> known;
  auto found = known.find(preset);
  if (found == known.end()) {
    std::unique_ptr<emu::Machine> machine = buildPreset(preset);
    // An unknown preset is remembered as JSON null, which equals no array, so the files are then
    // kept in the description.
    found = known.emplace(preset, machine ? driverFilesJson(*machine) : json()).first;
  }
  return found->second;
}

// Leaves out what loading supplies by itself: a gamma table that is the
// identity ramp, the files when they are the preset's.
void leaveOutDefaults(json& description, const std::string& preset) {
  // The ramp is taken from a new driver instead of being computed here, so it always matches what
  // loading falls back to. It is built on the first call and kept.
  static const std::string identity = [] {
    const emu::ReferenceDriver fresh;
    return hexBytes(std::vector<uint8_t>(fresh.gammaTable.begin(), fresh.gammaTable.end()));
  }();
  for (json& display : description["displays"]) {
    // A display without a usable driver holds null here; indexing it for "state" would turn that
    // null into an object.
    if (!display["driver"].is_object()) continue;
    json& state = display["driver"]["state"];
    // The empty default lets a state without the key pass through without an exception.
    if (state.value("gammaTable", std::string()) == identity) state.erase("gammaTable");
  }
  // An empty list differs from a preset that has files, so it is written out and not mistaken for
  // the default.
  if (description["files"] == presetFilesJson(preset)) description.erase("files");
}

// Empties every root before registry.reg is read. Without it, a preset key that the user had
// deleted would be back after the next load.
void clearRegistry(emu::Registry& registry) {
  for (HKEY root : emu::registryRoots()) {
    for (const std::string& key : registry.subkeys(root, "")) registry.deleteKey(root, key);
    // Values that sit directly on a root belong to no subkey, so deleting the subkeys does not
    // reach them.
    for (const std::string& name : registry.valueNames(root, "")) registry.deleteValue(root, "", name);
  }
}

}  // namespace

const std::vector<std::string>& presetNames() { return emu::machinePresetNames(); }

std::unique_ptr<emu::Machine> buildPreset(const std::string& preset) {
  std::optional<emu::MachineBuilder> builder = emu::machinePreset(preset);
  return builder ? builder->build() : nullptr;
}

// Leaves out "files", which machineDescriptionText adds; a description taken straight from here
// loads with the preset's files.
json describeMachine(const emu::Machine& m, const std::string& preset) {
  emu::Machine& machine = const_cast<emu::Machine&>(m);  // the display list has no const accessor
  const emu::WindowsVersion& v = m.version();
  json missing = json::array();
  // Only the absent functions are listed, so a machine that has them all gets an empty array.
  for (const std::string& name : emu::user32FunctionNames()) {
    if (!m.hasUser32Function(name)) missing.push_back(name);
  }
  json displays = json::array();
  for (const auto& d : machine.displays()) displays.push_back(displayJson(d));
  return {{"kvctlMachine", kDescriptionVersion},
          {"preset", preset},
          {"version",
           {{"major", v.major}, {"minor", v.minor}, {"build", v.build}, {"platform", v.platform},
            {"csdVersion", v.csdVersion}}},
          {"bootMode", bootModeName(m.bootMode())},
          {"user32MissingFunctions", missing},
          {"moduleFileName", m.moduleFileName()},
          {"systemDirectory", m.systemDirectory()},
          {"displays", displays}};
}

// Works on a machine of its own and hands it over at the end, so a refused description leaves the
// caller's pointer as it was. Only BadField is caught; other exceptions pass through to the
// caller.
bool machineFromDescription(const json& description, std::unique_ptr<emu::Machine>& machine, std::string* error) {
  try {
    Field j(description, "");
    // Called for its check alone: versions 1 and 2 pass, 3 is refused before any other field is
    // read.
    j["kvctlMachine"].integer(kOldestDescriptionVersion, kDescriptionVersion);
    std::string preset = j["preset"].text();
    std::unique_ptr<emu::Machine> m = buildPreset(preset);
    if (!m) j["preset"].refuse("names no preset (default, win95, failsafe or nodriver)");
    Field v = j["version"];
    m->setVersion({v["major"].u32(), v["minor"].u32(), v["build"].u32(), v["platform"].u32(), v["csdVersion"].text()});
    m->setBootMode(bootModeFrom(j["bootMode"]));
    // A preset may itself lack functions, so all are restored first; after the removals the
    // machine lacks exactly the listed ones.
    for (const std::string& name : emu::user32FunctionNames()) m->restoreUser32Function(name);
    for (const Field& name : j["user32MissingFunctions"].items()) m->removeUser32Function(name.text());
    m->setModuleFileName(j["moduleFileName"].text());
    m->setSystemDirectory(j["systemDirectory"].text());
    // Without the key the preset's own files stay, which is what leaveOutDefaults counts on when
    // it drops the list.
    if (j.has("files")) {
      for (const Field& f : j["files"].items()) m->addSystemFile(fileFrom(f));
    }
    // The preset's displays go first, so that the description alone decides which displays exist
    // and in which order.
    m->removeAllDisplays();
    std::vector<Field> displays = j["displays"].items();
    if (displays.empty()) j["displays"].refuse("lists no display: a machine has at least one");
    std::vector<std::string> names;
    for (const Field& d : displays) {
      std::string name = d["name"].text();
      // The comparison is exact, so names that differ only in case count as two displays.
      if (std::find(names.begin(), names.end(), name) != names.end()) {
        d["name"].refuse("is the name of an earlier display too");
      }
      names.push_back(name);
      emu::DisplayDevice& added = m->addDisplay(displayFrom(d));
      // Uses the driver of the display that addDisplay returned, not the one read from the
      // description, and only after the display is in place.
      if (added.driver) applyDriver(d["driver"], static_cast<emu::ReferenceDriver&>(*added.driver));
    }
    machine = std::move(m);
    return true;
  } catch (const BadField& e) {
    *error = std::string("machine.json: ") + e.what();
    return false;
  }
}

// The first source that applies wins, and a folder given by argument or environment is not looked
// at here. Only the default path is checked, and then only for its home folder.
bool chooseMachineFolder(const std::string& given, MachineFolder* folder, std::string* error) {
  if (!given.empty()) {
    *folder = {given, "--machine"};
    return true;
  }
  if (const char* dir = getenv("KVCTL_MACHINE"); dir && *dir) {
    *folder = {dir, "KVCTL_MACHINE"};
    return true;
  }
  const char* home = getenv("HOME");
  // An empty HOME counts as unset; otherwise the default would become /.kvctl/machine at the root
  // of the file system.
  if (!home || !*home) {
    *error = "there is no default machine folder, as HOME is not set; name one with --machine DIR or KVCTL_MACHINE=DIR";
    return false;
  }
  // The default folder is made on first use: only in a home that is there.
  if (files::kind(home) != files::Kind::Folder) {
    *error = std::string("there is no default machine folder, as the home folder ") + home +
             " (HOME) does not exist; name one with --machine DIR or KVCTL_MACHINE=DIR";
    return false;
  }
  *folder = {std::string(home) + "/.kvctl/machine", nullptr};
  return true;
}

namespace {

std::string kvctlMakesMachine(const std::string& dir) {
  return "make one with 'kvctl machine new " + dir + "' (add --preset win95, failsafe or nodriver for another machine)";
}

// Takes the folder only to fit FolderAdvice; the text shows the literal word DIR.
std::string kvctlRemakesMachine(const std::string&) { return "fix it or make a new machine with 'kvctl machine new DIR'"; }

// Shared by every message in the process, so a program with its own wording calls setFolderAdvice
// before anything here can fail. Both pointers must be set, as they are called without a null
// check.
FolderAdvice advice = {kvctlMakesMachine, kvctlRemakesMachine};

}  // namespace

void setFolderAdvice(const FolderAdvice& given) { advice = given; }

std::string noMachineMessage(const MachineFolder& folder) {
  const std::string& dir = folder.dir;
  // Tests for null first, since a std::string cannot be made from a null pointer, and then
  // compares the characters, not the addresses.
  std::string named = folder.namedBy && std::string(folder.namedBy) == "KVCTL_MACHINE" ? " (named by KVCTL_MACHINE)" : "";
  return "there is no machine in " + dir + named + "; " + advice.makeMachine(dir);
}

// A missing machine.json still counts as a machine when machineFileCommitted says so;
// createMachineFolder must not write over one in that condition.
bool machineFolderExists(const std::string& dir) {
  return files::kind(machineFile(dir)) == files::Kind::File || machineFileCommitted(dir);
}

// Unlike machineFolderExists, tells apart the ways of having no machine, so the user is advised to
// make one only when machine.json is really missing.
bool machineFolderHoldsMachine(const MachineFolder& folder, std::string* error) {
  std::string reason;
  switch (files::kind(machineFile(folder.dir), &reason)) {
    case files::Kind::File: return true;
    case files::Kind::Unknown:
      // Matches the wording files::kind gives as its reason; if that text changes, this case falls
      // into the general message below.
      if (reason == "not a regular file") *error = machineFile(folder.dir) + " is not a regular file";
      else *error = "cannot open the machine folder " + folder.dir + " (" + reason + ")";
      return false;
    case files::Kind::Folder:
      *error = machineFile(folder.dir) + " is a folder, not a machine description";
      return false;
    case files::Kind::Missing:
      if (machineFileCommitted(folder.dir)) return true;
      break;
  }
  *error = noMachineMessage(folder);
  return false;
}

// The preset is looked up before the disk is touched, so a misspelt name leaves no folder behind.
// The folder has to exist before its lock can be taken. `busy` is written only once the lock is
// tried, so earlier failures leave it alone.
bool createMachineFolder(const std::string& dir, const std::string& preset, int waitMilliseconds, std::string* error,
                         bool* busy) {
  std::unique_ptr<emu::Machine> machine = buildPreset(preset);
  if (!machine) {
    *error = "there is no preset \"" + preset + "\"; the presets are default, win95, failsafe and nodriver";
    return false;
  }
  std::string reason;
  if (!files::makeFolders(dir, &reason)) {
    *error = "cannot make the folder " + dir + " (" + reason + ")";
    return false;
  }
  files::FolderLock lock;
  if (!lockMachineFolder(lock, dir, waitMilliseconds, error, nullptr, busy)) return false;
  // Asked only under the lock: if it came earlier, two programs could both find the folder empty
  // and the second would replace the first one's machine.
  if (machineFolderExists(dir)) {
    *error = dir + " already holds a machine; choose another folder or remove it first";
    return false;
  }
  return saveMachineFolder(dir, *machine, preset, error);
}

// True does not always mean the lock is held. With `readOnly` given, a folder that cannot be
// written also returns true, so the caller must find that text empty before it saves.
bool lockMachineFolder(files::FolderLock& lock, const std::string& dir, int waitMilliseconds, std::string* error,
                       std::string* readOnly, bool* busy) {
  std::string reason;
  // Both outputs are reset first, so a value left from an earlier call cannot be taken for this
  // one's.
  if (readOnly) readOnly->clear();
  if (busy) *busy = false;
  switch (lock.acquire(dir, waitMilliseconds, &reason)) {
    case files::FolderLock::Outcome::Locked: return true;
    case files::FolderLock::Outcome::ReadOnly:
      if (readOnly) {
        *readOnly = "its lock file " + files::join(dir, "kvctl.lock") + " cannot be opened for writing: " + reason;
        return true;
      }
      *error = "cannot write in the machine folder " + dir + " (" + reason + ")";
      return false;
    case files::FolderLock::Outcome::Busy:
      if (busy) *busy = true;
      *error = "the machine folder " + dir +
               " is busy: another program (kvctl or the panel) is changing it; try again, or wait longer with "
               "--wait SECONDS";
      return false;
    case files::FolderLock::Outcome::Failed: break;
  }
  *error = "cannot open the machine folder " + dir + " (" + reason + ")";
  return false;
}

namespace {

// The shared way from texts to machine. `machine` is set once the description is accepted, so a
// later failure in the registry text leaves it pointing to a half-loaded machine: go by the return
// value, not the pointer. `preset` and `description` are written only on success. `registryText`
// must not be null.
bool machineFrom(const std::string& dir, const std::string& descriptionText,
                 std::shared_ptr<const std::string> registryText, std::unique_ptr<emu::Machine>& machine,
                 std::string* preset, std::string* error, json* description) {
  // Has to come before parsing, which would already have recursed through the nesting this guards
  // against.
  if (!nestedWithin(descriptionText, kDescriptionDepthLimit)) {
    *error = machineFile(dir) + " nests arrays and objects more than " + std::to_string(kDescriptionDepthLimit) +
             " deep; " + advice.remakeMachine(dir);
    return false;
  }
  json j;
  std::string why;
  if (!parseDescription(descriptionText, j, &why)) {
    *error = machineFile(dir) + why + "; " + advice.remakeMachine(dir);
    return false;
  }
  if (!machineFromDescription(j, machine, &why)) {
    *error = files::join(dir, why);
    return false;
  }
  // Line numbers start at 1, so 0 can mean that no key is too deep. The text is read here before
  // it is moved into the registry below.
  if (int line = firstKeyTooDeep(*registryText, kRegistryDepthLimit)) {
    *error = registryFile(dir) + ": line " + std::to_string(line) + ": a key nested more than " +
             std::to_string(kRegistryDepthLimit) + " deep";
    return false;
  }
  clearRegistry(machine->registry());
  if (!emu::readRegedit4(std::move(registryText), machine->registry(), &why)) {
    *error = registryFile(dir) + ": " + why;
    return false;
  }
  // Drops what was traced while the machine was being built and filled, so the trace starts with
  // the command's own calls.
  machine->clearTrace();
  *preset = j.at("preset").get<std::string>();
  // Moved last, as the line above still reads the preset from it.
  if (description) *description = std::move(j);
  return true;
}

}  // namespace

// Copies the registry text out of `state`, which the caller keeps unchanged; the overload below
// avoids that copy.
bool machineFromFiles(const std::string& dir, const MachineFiles& state, std::unique_ptr<emu::Machine>& machine,
                      std::string* preset, std::string* error, json* description) {
  return machineFrom(dir, state.description, std::make_shared<const std::string>(state.registry), machine, preset,
                     error, description);
}

bool machineFromFiles(const std::string& dir, const std::string& description,
                      std::shared_ptr<const std::string> registry, std::unique_ptr<emu::Machine>& machine,
                      std::string* preset, std::string* error, json* descriptionJson) {
  return machineFrom(dir, description, std::move(registry), machine, preset, error, descriptionJson);
}

std::string machineDescriptionText(const emu::Machine& machine, const std::string& preset, const json* loaded) {
  json description = describeMachine(machine, preset);
  // The files must be in place before leaveOutDefaults, which can only drop a list it can compare
  // with the preset's.
  description["files"] = driverFilesJson(machine);
  // Unknown keys first, so that a known key left out below is not taken
  // back from the loaded file.
  if (loaded) keepUnknownKeys(*loaded, description);
  leaveOutDefaults(description, preset);
  return descriptionText(description);
}

// Both texts come from the same machine in one call, so they describe the same moment and belong
// together when written.
MachineFiles machineFiles(const emu::Machine& machine, const std::string& preset, const json* loaded) {
  return {machineDescriptionText(machine, preset, loaded), emu::writeRegedit4(machine.registry(), emu::registryRoots())};
}

// Gives back no parsed description; a caller that wants to keep unknown keys through a later save
// uses machineFromFiles and its last parameter.
bool loadMachineFolder(const std::string& dir, std::unique_ptr<emu::Machine>& machine, std::string* preset,
                       std::string* error) {
  MachineFiles state;
  Recovery recovery = Recovery::None;
  return readMachineFiles(dir, state, &recovery, error) && machineFromFiles(dir, state, machine, preset, error);
}

// Passes no loaded description, so unknown keys in an existing machine.json are not carried over
// by this call.
bool saveMachineFolder(const std::string& dir, const emu::Machine& machine, const std::string& preset,
                       std::string* error) {
  return writeMachineFiles(dir, machineFiles(machine, preset), error);
}

}  // namespace kvctl
