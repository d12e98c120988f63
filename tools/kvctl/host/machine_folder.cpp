#include "machine_folder.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include "emu/reference_driver.h"
#include "emu/regedit4.h"
#include "file_system.h"

namespace kvctl {

using nlohmann::json;

namespace {

constexpr int kDescriptionVersion = 1;

// --- Description: small pieces ----------------------------------------------------

std::string hexBytes(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

std::vector<uint8_t> bytesFromHex(const std::string& text) {
  if (text.size() % 2) throw std::runtime_error("odd number of hex digits");
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    size_t used = 0;
    int value = std::stoi(text.substr(i, 2), &used, 16);
    if (used != 2) throw std::runtime_error("bad hex digits");
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

json modeJson(const emu::DisplayMode& m) {
  return {{"width", m.width}, {"height", m.height}, {"bitsPerPixel", m.bitsPerPixel}, {"refresh", m.refresh}};
}

emu::DisplayMode modeFrom(const json& j) {
  return {j.at("width").get<uint32_t>(), j.at("height").get<uint32_t>(), j.at("bitsPerPixel").get<uint32_t>(),
          j.at("refresh").get<uint32_t>()};
}

json tableJson(const emu::ReferenceDriver::ModeTable& table) {
  json records = json::array();
  for (const auto& r : table.records) records.push_back({r.width, r.height, r.depth, r.refresh});
  json j = {{"records", records}};
  j["reportedCount"] = table.reportedCount ? json(*table.reportedCount) : json(nullptr);
  return j;
}

emu::ReferenceDriver::ModeTable tableFrom(const json& j) {
  emu::ReferenceDriver::ModeTable table;
  for (const json& r : j.at("records")) {
    table.records.push_back({r.at(0).get<uint32_t>(), r.at(1).get<uint32_t>(), r.at(2).get<uint8_t>(),
                             r.at(3).get<uint8_t>()});
  }
  if (!j.at("reportedCount").is_null()) table.reportedCount = j.at("reportedCount").get<uint32_t>();
  return table;
}

json pairJson(const emu::ReferenceDriver::AdjustPair& p) {
  return {{"first", p.first}, {"second", p.second}, {"info", {p.info[0], p.info[1], p.info[2], p.info[3]}}};
}

emu::ReferenceDriver::AdjustPair pairFrom(const json& j) {
  emu::ReferenceDriver::AdjustPair p;
  p.first = j.at("first").get<int32_t>();
  p.second = j.at("second").get<int32_t>();
  for (int i = 0; i < 4; ++i) p.info[i] = j.at("info").at(i).get<uint32_t>();
  return p;
}

// --- Description: the driver -----------------------------------------------------------

json driverJson(const emu::DisplayDriver* base) {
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
void applyDriver(const json& j, emu::ReferenceDriver& d) {
  d.escapeNumber = j.at("escapeNumber").get<int>();
  d.interfaceId = j.at("interfaceId").get<uint32_t>();
  d.commandCount = j.at("commandCount").get<uint32_t>();
  d.checkTags = j.at("checkTags").get<bool>();
  if (!j.at("capabilityMap").is_null()) d.capabilityMap = bytesFromHex(j.at("capabilityMap").get<std::string>());
  const json& f = j.at("facts");
  d.facts.value1 = f.at("value1").get<uint32_t>();
  d.facts.value2 = f.at("value2").get<uint32_t>();
  d.facts.text1 = f.at("text1").get<std::string>();
  d.facts.text2 = f.at("text2").get<std::string>();
  d.facts.sizeMegabytes = f.at("sizeMegabytes").get<uint32_t>();
  d.facts.text3 = f.at("text3").get<std::string>();
  d.facts.file1 = f.at("file1").get<std::string>();
  d.facts.file2 = f.at("file2").get<std::string>();
  d.facts.description = f.at("description").get<std::string>();
  d.facts.registryNode = f.at("registryNode").get<std::string>();
  d.modeTable = tableFrom(j.at("modeTable"));
  if (!j.at("crsModeTable").is_null()) d.crsModeTable = tableFrom(j.at("crsModeTable"));
  const json& s = j.at("state");
  d.currentMode = modeFrom(s.at("currentMode"));
  d.refreshInEffect = s.at("refreshInEffect").get<uint8_t>();
  d.viewportWidth = s.at("viewport").at(0).get<uint32_t>();
  d.viewportHeight = s.at("viewport").at(1).get<uint32_t>();
  d.originFirst = s.at("origin").at(0).get<uint32_t>();
  d.originSecond = s.at("origin").at(1).get<uint32_t>();
  d.adjustA = pairFrom(s.at("adjustA"));
  d.adjustB = pairFrom(s.at("adjustB"));
  std::vector<uint8_t> gamma = bytesFromHex(s.at("gammaTable").get<std::string>());
  if (gamma.size() != d.gammaTable.size()) throw std::runtime_error("gammaTable must hold 1024 bytes");
  std::copy(gamma.begin(), gamma.end(), d.gammaTable.begin());
  if (!s.at("lastViewportModeRequest").is_null()) {
    const json& r = s.at("lastViewportModeRequest");
    d.lastViewportModeRequest = emu::ReferenceDriver::ViewportModeRequest{
        r.at(0).get<uint32_t>(), r.at(1).get<uint32_t>(), r.at(2).get<uint8_t>(), r.at(3).get<uint8_t>()};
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

emu::DisplayDevice displayFrom(const json& j) {
  emu::DisplayDevice d;
  d.name = j.at("name").get<std::string>();
  d.deviceString = j.at("deviceString").get<std::string>();
  d.stateFlags = j.at("stateFlags").get<DWORD>();
  d.deviceId = j.at("deviceId").get<std::string>();
  d.deviceKey = j.at("deviceKey").get<std::string>();
  d.left = j.at("left").get<LONG>();
  d.top = j.at("top").get<LONG>();
  d.current = modeFrom(j.at("currentMode"));
  d.registryMode = modeFrom(j.at("registryMode"));
  for (const json& m : j.at("modes")) d.modes.push_back(modeFrom(m));
  if (!j.at("driver").is_null()) d.driver = std::make_shared<emu::ReferenceDriver>();
  return d;
}

uint64_t fileTimeValue(const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

json fileJson(const emu::SystemFile& f) {
  return {{"name", f.name},
          {"size", (uint64_t(f.sizeHigh) << 32) | f.sizeLow},
          {"lastWrite", fileTimeValue(f.lastWrite)},
          {"attributes", f.attributes},
          {"versionData", hexBytes(f.versionData)}};
}

emu::SystemFile fileFrom(const json& j) {
  emu::SystemFile f;
  f.name = j.at("name").get<std::string>();
  uint64_t size = j.at("size").get<uint64_t>(), time = j.at("lastWrite").get<uint64_t>();
  f.sizeLow = static_cast<DWORD>(size);
  f.sizeHigh = static_cast<DWORD>(size >> 32);
  f.lastWrite.dwLowDateTime = static_cast<DWORD>(time);
  f.lastWrite.dwHighDateTime = static_cast<DWORD>(time >> 32);
  f.attributes = j.at("attributes").get<DWORD>();
  f.versionData = bytesFromHex(j.at("versionData").get<std::string>());
  return f;
}

const char* bootModeName(emu::BootMode mode) {
  switch (mode) {
    case emu::BootMode::Normal: return "normal";
    case emu::BootMode::FailSafe: return "failsafe";
    case emu::BootMode::FailSafeWithNetwork: return "failsafe-network";
  }
  return "normal";
}

emu::BootMode bootModeFrom(const std::string& name) {
  if (name == "normal") return emu::BootMode::Normal;
  if (name == "failsafe") return emu::BootMode::FailSafe;
  if (name == "failsafe-network") return emu::BootMode::FailSafeWithNetwork;
  throw std::runtime_error("bootMode must be normal, failsafe or failsafe-network");
}

void clearRegistry(emu::Registry& registry) {
  for (HKEY root : emu::registryRoots()) {
    for (const std::string& key : registry.subkeys(root, "")) registry.deleteKey(root, key);
    for (const std::string& name : registry.valueNames(root, "")) registry.deleteValue(root, "", name);
  }
}

}  // namespace

const std::vector<std::string>& presetNames() { return emu::machinePresetNames(); }

std::unique_ptr<emu::Machine> buildPreset(const std::string& preset) {
  std::optional<emu::MachineBuilder> builder = emu::machinePreset(preset);
  return builder ? builder->build() : nullptr;
}

json describeMachine(const emu::Machine& m, const std::string& preset) {
  emu::Machine& machine = const_cast<emu::Machine&>(m);  // the display list has no const accessor
  const emu::WindowsVersion& v = m.version();
  json missing = json::array();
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

bool machineFromDescription(const json& j, std::unique_ptr<emu::Machine>& machine, std::string* error) {
  try {
    if (j.at("kvctlMachine").get<int>() != kDescriptionVersion) throw std::runtime_error("unknown kvctlMachine version");
    std::string preset = j.at("preset").get<std::string>();
    std::unique_ptr<emu::Machine> m = buildPreset(preset);
    if (!m) throw std::runtime_error("unknown preset \"" + preset + "\"");
    const json& v = j.at("version");
    m->setVersion({v.at("major").get<DWORD>(), v.at("minor").get<DWORD>(), v.at("build").get<DWORD>(),
                   v.at("platform").get<DWORD>(), v.at("csdVersion").get<std::string>()});
    m->setBootMode(bootModeFrom(j.at("bootMode").get<std::string>()));
    for (const std::string& name : emu::user32FunctionNames()) m->restoreUser32Function(name);
    for (const json& name : j.at("user32MissingFunctions")) m->removeUser32Function(name.get<std::string>());
    m->setModuleFileName(j.at("moduleFileName").get<std::string>());
    m->setSystemDirectory(j.at("systemDirectory").get<std::string>());
    if (j.contains("files")) {
      for (const json& f : j.at("files")) m->addSystemFile(fileFrom(f));
    }
    m->removeAllDisplays();
    for (const json& d : j.at("displays")) {
      emu::DisplayDevice& added = m->addDisplay(displayFrom(d));
      if (added.driver) applyDriver(d.at("driver"), static_cast<emu::ReferenceDriver&>(*added.driver));
    }
    machine = std::move(m);
    return true;
  } catch (const std::exception& e) {
    *error = std::string("machine.json: ") + e.what();
    return false;
  }
}

std::string defaultMachineFolder() {
  if (const char* dir = getenv("KVCTL_MACHINE"); dir && *dir) return dir;
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.kvctl/machine";
}

bool machineFolderExists(const std::string& dir) { return files::kind(machineFile(dir)) == files::Kind::File; }

bool createMachineFolder(const std::string& dir, const std::string& preset, int waitMilliseconds, std::string* error) {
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
  if (!lockMachineFolder(lock, dir, waitMilliseconds, error)) return false;
  if (machineFolderExists(dir)) {
    *error = dir + " already holds a machine; choose another folder or remove it first";
    return false;
  }
  return saveMachineFolder(dir, *machine, preset, error);
}

bool lockMachineFolder(files::FolderLock& lock, const std::string& dir, int waitMilliseconds, std::string* error) {
  std::string reason;
  switch (lock.acquire(dir, waitMilliseconds, &reason)) {
    case files::FolderLock::Outcome::Locked: return true;
    case files::FolderLock::Outcome::Busy:
      *error = "the machine folder " + dir +
               " is busy: another kvctl command is using it; try again, or wait longer with --wait SECONDS";
      return false;
    case files::FolderLock::Outcome::Failed: break;
  }
  *error = "cannot open the machine folder " + dir + " (" + reason + ")";
  return false;
}

bool machineFromFiles(const std::string& dir, const MachineFiles& state, std::unique_ptr<emu::Machine>& machine,
                      std::string* preset, std::string* error) {
  json j = json::parse(state.description, nullptr, false);
  if (j.is_discarded()) {
    *error = machineFile(dir) + " is not valid JSON; fix it or make a new machine with 'kvctl machine new DIR'";
    return false;
  }
  std::string why;
  if (!machineFromDescription(j, machine, &why)) {
    *error = files::join(dir, why);
    return false;
  }
  clearRegistry(machine->registry());
  if (!emu::readRegedit4(state.registry, machine->registry(), &why)) {
    *error = registryFile(dir) + ": " + why;
    return false;
  }
  machine->clearTrace();
  *preset = j.at("preset").get<std::string>();
  return true;
}

MachineFiles machineFiles(const emu::Machine& machine, const std::string& preset) {
  json description = describeMachine(machine, preset);
  json files = json::array();
  // The machine finds files only by name: keep the ones the drivers name.
  emu::Machine& m = const_cast<emu::Machine&>(machine);
  std::vector<std::string> names;
  for (const auto& d : m.displays()) {
    if (auto* driver = dynamic_cast<emu::ReferenceDriver*>(d.driver.get())) {
      names.push_back(driver->facts.file1);
      names.push_back(driver->facts.file2);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const std::string& name : names) {
    if (const emu::SystemFile* file = m.systemFile(name)) files.push_back(fileJson(*file));
  }
  description["files"] = files;
  return {description.dump(2) + "\n", emu::writeRegedit4(machine.registry(), emu::registryRoots())};
}

bool loadMachineFolder(const std::string& dir, std::unique_ptr<emu::Machine>& machine, std::string* preset,
                       std::string* error) {
  MachineFiles state;
  Recovery recovery = Recovery::None;
  return readMachineFiles(dir, state, &recovery, error) && machineFromFiles(dir, state, machine, preset, error);
}

bool saveMachineFolder(const std::string& dir, const emu::Machine& machine, const std::string& preset,
                       std::string* error) {
  return writeMachineFiles(dir, machineFiles(machine, preset), error);
}

}  // namespace kvctl
