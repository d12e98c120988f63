// The replacements behind KVHal.dll's imports, and the records they keep.
#include "test_system.h"

#include <string.h>

#include <map>
#include <set>

#include "../import_patch.h"

namespace conformance {
namespace {

// Simulates display devices for the module under test and logs the calls it makes, while registry,
// memory and most platform calls still reach the system. installInterception points the module's
// imports at the functions in kReplacements, and these read their answers from g_system and append
// their records to it. Mode changes and escapes go on to the emulated drivers of the display they
// name. A case starts from reset(), adjusts the state if it needs to, exercises the module and
// then queries the records. The handle maps beside g_system must stay in step with its open
// counts.
TestSystem g_system;

// The lengths are compared first because _stricmp stops at the first NUL, which would make strings
// with different tails after it look equal.
bool equalsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && _stricmp(a.c_str(), b.c_str()) == 0;
}

// Reads little-endian and byte by byte, so p needs no alignment but must have four readable bytes:
// 01 02 00 00 gives 0x0201.
uint32_t loadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Keeps a null argument distinct from an empty string, because the two select displays
// differently.
std::optional<std::string> textOrNull(LPCSTR text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

// Copies the bytes, so a record stays valid after the caller reuses its buffer. Null data and a
// zero or negative size give an empty vector.
std::vector<uint8_t> bytesOf(const void* data, int size) {
  if (data == nullptr || size <= 0) return {};
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

// ---- display devices ---------------------------------------------------------

// The DEVMODEA fields of Windows 9x that the suite reads and writes, at
// their offsets in the 156-byte structure.
const size_t kDevModeSize = 156;
// The offset follows from the ANSI layout: a 32-byte device name and four 16-bit words come first,
// so 32 + 4 * 2 = 40.
const size_t kDmFields = 40;
const size_t kDmBitsPerPel = 104;
const size_t kDmPelsWidth = 108;
const size_t kDmPelsHeight = 112;
const size_t kDmDisplayFlags = 116;
const size_t kDmDisplayFrequency = 120;

void storeU32(void* base, size_t offset, uint32_t value) {
  uint8_t* p = static_cast<uint8_t*>(base) + offset;
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

std::map<uintptr_t, std::string> g_dcs;  // fake context -> display name
// Incremented before use, so the first handle is 0x00DC0004. reset() clears g_dcs but not this
// counter, so a handle kept from an earlier case does not match a newer context.
uintptr_t g_nextDc = 0x00DC0000;

// The fields the DEVMODE marks as given, read at their offsets.
emu::ModeRequest modeRequestOf(const uint8_t* devMode) {
  // Fields whose flag is clear keep the initial value of ModeRequest, which leaves it to
  // emu::resolveMode to treat them as not requested.
  emu::ModeRequest request;
  DWORD fields = loadU32(devMode + kDmFields);
  if (fields & DM_PELSWIDTH) request.width = loadU32(devMode + kDmPelsWidth);
  if (fields & DM_PELSHEIGHT) request.height = loadU32(devMode + kDmPelsHeight);
  if (fields & DM_BITSPERPEL) request.bitsPerPixel = loadU32(devMode + kDmBitsPerPel);
  if (fields & DM_DISPLAYFREQUENCY) request.frequency = loadU32(devMode + kDmDisplayFrequency);
  return request;
}

// Shared by both ChangeDisplaySettings replacements; named tells whether the function has a device
// parameter at all. Without one, or with a null device, the primary display is meant. Every
// outcome is recorded, including refusals.
LONG changeMode(const char* function, std::optional<std::string> device, bool named,
                LPDEVMODEA devMode, DWORD flags, bool nullWindowAndParam) {
  ModeChangeRecord call;
  call.function = function;
  call.device = device;
  // Reads the full 156 bytes whatever size the structure declares, so a non-null devMode must
  // point to at least that many.
  call.devMode = bytesOf(devMode, devMode ? kDevModeSize : 0);
  call.flags = flags;
  call.nullWindowAndParam = nullWindowAndParam;
  TestDisplay* display = named ? (device ? g_system.display(*device) : g_system.primary())
                               : g_system.primary();
  LONG result;
  if (g_system.modeChangeAnswer) {
    // A preset answer wins over all validation and leaves the display's mode and its drivers
    // untouched. It stays in force until it is cleared, as reset() does.
    result = *g_system.modeChangeAnswer;
  } else if (display == nullptr || devMode == nullptr) {
    result = DISP_CHANGE_BADPARAM;  // "Display", "" and unknown names
  } else if (auto mode = emu::resolveMode(display->modes, display->current,
                                          modeRequestOf(reinterpret_cast<const uint8_t*>(devMode)))) {
    display->current = *mode;
    // The drivers hear of the new mode before the call returns, so an escape sent right afterwards
    // meets drivers that already know it.
    for (auto& driver : display->drivers) driver->modeChanged(*mode);
    result = DISP_CHANGE_SUCCESSFUL;
  } else {
    result = DISP_CHANGE_BADMODE;
  }
  call.result = result;
  g_system.modeChanges.push_back(call);
  return result;
}

HDC WINAPI fakeCreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA*) {
  // The record is kept even when no display matches; its display name then stays empty and the
  // caller gets a null context.
  DcRecord record{textOrNull(driver), textOrNull(device), ""};
  // As Windows 98 resolves it: the driver "Display" alone is the primary
  // display; a device name alone is that device; anything else is none.
  TestDisplay* display = nullptr;
  if (driver && !device && equalsNoCase(driver, "Display")) display = g_system.primary();
  if (!driver && device) display = g_system.display(device);
  HDC dc = nullptr;
  if (display) {
    record.display = display->name;
    uintptr_t handle = g_nextDc += 4;
    // Stores the name rather than a pointer, so displayOfDc looks the display up afresh and does
    // not depend on where the vector keeps it.
    g_dcs[handle] = display->name;
    dc = reinterpret_cast<HDC>(handle);
    ++g_system.openDcs;
  }
  g_system.dcs.push_back(record);
  return dc;
}

BOOL WINAPI fakeDeleteDC(HDC dc) {
  // An unknown or already deleted handle erases nothing, so a second delete returns FALSE and does
  // not lower the count again.
  if (g_dcs.erase(reinterpret_cast<uintptr_t>(dc)) == 0) return FALSE;
  --g_system.openDcs;
  return TRUE;
}

TestDisplay* displayOfDc(HDC dc) {
  auto it = g_dcs.find(reinterpret_cast<uintptr_t>(dc));
  return it == g_dcs.end() ? nullptr : g_system.display(it->second);
}

// The probe declares 4 bytes of its 20-byte packet: the record keeps all 20.
int recordedSize(int declared, const void* buffer) {
  if (buffer == nullptr || declared <= 0) return 0;
  // The size is tested first, so four bytes are known to be declared before they are read. A
  // declared 4 with a leading value of 1 gives 20; with a leading value of 2 it stays 4.
  if (declared == 4 && loadU32(static_cast<const uint8_t*>(buffer)) == 1) return 20;
  return declared;
}

INT WINAPI fakeExtEscape(HDC dc, INT escape, INT inSize, LPCSTR in, INT outSize, LPSTR out) {
  EscapeRecord record;
  TestDisplay* display = displayOfDc(dc);
  record.device = display ? display->name : "";
  record.escape = escape;
  record.inSize = inSize;
  record.outSize = outSize;
  // Captured before any driver runs, so the record shows what the caller sent even if the input
  // and output share a buffer.
  record.in = bytesOf(in, recordedSize(inSize, in));
  int result = 0;
  // Drivers are asked in list order until one returns a nonzero result, and negative results also
  // end the search. An unknown context reaches no driver and returns 0.
  if (display)
    for (auto& driver : display->drivers)
      if ((result = driver->escape(escape, inSize, in, outSize, out)) != 0) break;
  record.out = bytesOf(out, recordedSize(outSize, out));
  record.result = result;
  g_system.escapes.push_back(record);
  return result;
}

INT WINAPI fakeGetDeviceCaps(HDC dc, INT index) {
  TestDisplay* display = displayOfDc(dc);
  if (display == nullptr) return 0;
  switch (index) {
    case HORZRES: return INT(display->current.width);
    case VERTRES: return INT(display->current.height);
    case BITSPIXEL: return INT(display->current.bitsPerPixel);
    // One plane makes BITSPIXEL the whole colour depth for callers that multiply the two.
    case PLANES: return 1;
    case VREFRESH: return INT(display->current.refresh);
    default: return 0;
  }
}

BOOL WINAPI fakeEnumDisplaySettingsA(LPCSTR device, DWORD index, LPDEVMODEA devMode) {
  TestDisplay* display = device ? g_system.display(device) : g_system.primary();
  if (display == nullptr || devMode == nullptr) return FALSE;
  const emu::DisplayMode* mode = nullptr;
  // The current-settings index is the largest DWORD, so it has to be recognised before the range
  // test. With three modes, indexes 0 to 2 succeed and 3 returns FALSE, which ends a caller's
  // enumeration.
  if (index == ENUM_CURRENT_SETTINGS)
    mode = &display->current;
  else if (index < display->modes.size())
    mode = &display->modes[index];
  if (mode == nullptr) return FALSE;
  // Only the flags and the fields they announce are written; the rest of the caller's structure,
  // including its size, is left as it was.
  storeU32(devMode, kDmFields,
           DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY);
  storeU32(devMode, kDmBitsPerPel, mode->bitsPerPixel);
  storeU32(devMode, kDmPelsWidth, mode->width);
  storeU32(devMode, kDmPelsHeight, mode->height);
  storeU32(devMode, kDmDisplayFlags, 0);
  storeU32(devMode, kDmDisplayFrequency, mode->refresh);
  return TRUE;
}

LONG WINAPI fakeChangeDisplaySettingsA(LPDEVMODEA devMode, DWORD flags) {
  // This function has no window or parameter arguments, so they are recorded as null.
  return changeMode("ChangeDisplaySettingsA", std::nullopt, false, devMode, flags, true);
}

LONG WINAPI fakeChangeDisplaySettingsExA(LPCSTR device, LPDEVMODEA devMode, HWND window,
                                         DWORD flags, LPVOID param) {
  return changeMode("ChangeDisplaySettingsExA", textOrNull(device), true, devMode, flags,
                    window == nullptr && param == nullptr);
}

// The 168-byte DISPLAY_DEVICEA: cb, DeviceName[32], DeviceString[128],
// StateFlags. Lists the displays for a null device name only.
BOOL WINAPI fakeEnumDisplayDevicesA(LPCSTR device, DWORD index, PDISPLAY_DEVICEA out, DWORD) {
  // Counted before validation, so refused calls and the one that ends an enumeration are included.
  ++g_system.enumDisplayDevicesCalls;
  if (device != nullptr || out == nullptr || out->cb < 168 || index >= g_system.displays.size())
    return FALSE;
  const TestDisplay& display = g_system.displays[index];
  uint8_t* base = reinterpret_cast<uint8_t*>(out);
  // Clears 168 - 4 bytes to preserve cb. The copies below stop at 31 and 127 characters, so the
  // zeros left behind terminate both strings.
  memset(base + 4, 0, 164);
  memcpy(base + 4, display.name.c_str(), display.name.size() < 31 ? display.name.size() : 31);
  memcpy(base + 36, display.deviceString.c_str(),
         display.deviceString.size() < 127 ? display.deviceString.size() : 127);
  storeU32(base, 164, display.stateFlags);
  return TRUE;
}

// ---- platform ------------------------------------------------------------------

int WINAPI fakeGetSystemMetrics(int index) {
  if (index == SM_CLEANBOOT) return int(g_system.cleanBoot);
  return GetSystemMetrics(index);
}

BOOL WINAPI fakeGetVersionExA(LPOSVERSIONINFOA info) {
  if (!g_system.version) return GetVersionExA(info);
  // The copy overwrites the caller's size field too, so a preset version must carry its own size,
  // as windows95() does.
  if (info == nullptr || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) return FALSE;
  *info = *g_system.version;
  return TRUE;
}

FARPROC WINAPI fakeGetProcAddress(HMODULE module, LPCSTR name) {
  // A function looked up at run time bypasses the import table, so its replacement has to be
  // handed out here. The HIWORD test excludes ordinals, which strcmp would otherwise dereference
  // as pointers.
  if (module != nullptr && module == GetModuleHandleA("user32") && HIWORD(name) != 0) {
    if (strcmp(name, "ChangeDisplaySettingsExA") == 0)
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(fakeChangeDisplaySettingsExA));
    if (strcmp(name, "EnumDisplayDevicesA") == 0)
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(fakeEnumDisplayDevicesA));
    if (strcmp(name, "GetSystemMetrics") == 0)
      return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(fakeGetSystemMetrics));
  }
  return GetProcAddress(module, name);
}

// Only blocks allocated through the replacement are counted: the object
// the runtime created before the imports were replaced is not.
std::set<HGLOBAL> g_globals;

HGLOBAL WINAPI countGlobalAlloc(UINT flags, SIZE_T size) {
  HGLOBAL block = GlobalAlloc(flags, size);
  // The count rises only when the address is new to the set, which keeps openGlobals equal to the
  // set's size.
  if (block && g_globals.insert(block).second) ++g_system.openGlobals;
  return block;
}

HGLOBAL WINAPI countGlobalFree(HGLOBAL block) {
  HGLOBAL result = GlobalFree(block);
  // GlobalFree returns null on success. A failed free, or a block that was not tracked, leaves the
  // count alone.
  if (result == nullptr && g_globals.erase(block)) --g_system.openGlobals;
  return result;
}

// ---- registry ------------------------------------------------------------------

std::map<HKEY, std::string> g_keyPaths;

// Builds a readable path from the parent's recorded path: subkey "A" under HKEY_LOCAL_MACHINE
// gives "HKLM\A", and opening "B" under that key gives "HKLM\A\B". A null or empty subkey yields
// the parent's own path. The count() test keeps operator[] from inserting an entry for an unknown
// handle, which trackRegCloseKey would later take for an open key.
std::string keyPath(HKEY parent, LPCSTR subkey) {
  std::string base;
  if (parent == HKEY_LOCAL_MACHINE)
    base = "HKLM";
  else if (parent == HKEY_DYN_DATA)
    base = "HKDD";
  else if (parent == HKEY_CLASSES_ROOT)
    base = "HKCR";
  else if (g_keyPaths.count(parent))
    base = g_keyPaths[parent];
  else
    base = "?";
  return subkey && *subkey ? base + "\\" + subkey : base;
}

// Runs after the real call, because the new handle exists only once that has succeeded.
void opened(LONG status, HKEY parent, LPCSTR subkey, PHKEY result) {
  if (status != ERROR_SUCCESS || result == nullptr) return;
  g_keyPaths[*result] = keyPath(parent, subkey);
  ++g_system.openKeys;
}

LONG WINAPI trackRegOpenKeyA(HKEY parent, LPCSTR subkey, PHKEY result) {
  LONG status = RegOpenKeyA(parent, subkey, result);
  opened(status, parent, subkey, result);
  return status;
}

LONG WINAPI trackRegCreateKeyA(HKEY parent, LPCSTR subkey, PHKEY result) {
  LONG status = RegCreateKeyA(parent, subkey, result);
  opened(status, parent, subkey, result);
  return status;
}

LONG WINAPI trackRegOpenKeyExA(HKEY parent, LPCSTR subkey, DWORD options, REGSAM access,
                               PHKEY result) {
  LONG status = RegOpenKeyExA(parent, subkey, options, access, result);
  opened(status, parent, subkey, result);
  return status;
}

LONG WINAPI trackRegCloseKey(HKEY key) {
  LONG status = RegCloseKey(key);
  // Predefined roots and keys opened before tracking began are not in the map, so closing them
  // does not change the count.
  if (status == ERROR_SUCCESS && g_keyPaths.erase(key)) --g_system.openKeys;
  return status;
}

LONG WINAPI recordRegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type,
                                 const BYTE* data, DWORD length) {
  RegistryRecord record;
  record.kind = RegistryRecord::kSet;
  record.key = keyPath(key, nullptr);
  record.name = name ? name : "";
  record.type = type;
  record.length = length;
  record.data = bytesOf(data, int(length));
  // Recorded before the real write and whatever its status, so the log holds attempted writes, not
  // confirmed ones.
  g_system.registry.push_back(record);
  return RegSetValueExA(key, name, reserved, type, data, length);
}

LONG WINAPI recordRegDeleteValueA(HKEY key, LPCSTR name) {
  RegistryRecord record;
  record.kind = RegistryRecord::kDelete;
  record.key = keyPath(key, nullptr);
  record.name = name ? name : "";
  // The attempt is logged even if the value does not exist and the real call returns an error.
  g_system.registry.push_back(record);
  return RegDeleteValueA(key, name);
}

struct Replacement {
  const char* dll;
  const char* function;
  void* with;
};

// The casts to void* discard the signatures, so the compiler cannot catch a mismatch: each
// function must keep the calling convention and parameters of the import it stands for. Functions
// the module finds through GetProcAddress are served by fakeGetProcAddress instead, and
// GetSystemMetrics is covered both ways.
const Replacement kReplacements[] = {
    {"GDI32.dll", "CreateDCA", (void*)fakeCreateDCA},
    {"GDI32.dll", "DeleteDC", (void*)fakeDeleteDC},
    {"GDI32.dll", "ExtEscape", (void*)fakeExtEscape},
    {"GDI32.dll", "GetDeviceCaps", (void*)fakeGetDeviceCaps},
    {"USER32.dll", "ChangeDisplaySettingsA", (void*)fakeChangeDisplaySettingsA},
    {"USER32.dll", "EnumDisplaySettingsA", (void*)fakeEnumDisplaySettingsA},
    {"USER32.dll", "GetSystemMetrics", (void*)fakeGetSystemMetrics},
    {"KERNEL32.dll", "GetVersionExA", (void*)fakeGetVersionExA},
    {"KERNEL32.dll", "GetProcAddress", (void*)fakeGetProcAddress},
    {"KERNEL32.dll", "GlobalAlloc", (void*)countGlobalAlloc},
    {"KERNEL32.dll", "GlobalFree", (void*)countGlobalFree},
    {"ADVAPI32.dll", "RegOpenKeyA", (void*)trackRegOpenKeyA},
    {"ADVAPI32.dll", "RegCreateKeyA", (void*)trackRegCreateKeyA},
    {"ADVAPI32.dll", "RegOpenKeyExA", (void*)trackRegOpenKeyExA},
    {"ADVAPI32.dll", "RegCloseKey", (void*)trackRegCloseKey},
    {"ADVAPI32.dll", "RegSetValueExA", (void*)recordRegSetValueExA},
    {"ADVAPI32.dll", "RegDeleteValueA", (void*)recordRegDeleteValueA},
};

// ---- the default machine ---------------------------------------------------------

// One display of the default machine with its reference driver.
TestDisplay makeDisplay(const emu::DefaultDisplay& setup) {
  TestDisplay display;
  display.name = setup.name;
  display.deviceString = setup.deviceString;
  display.stateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (setup.primary ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
  display.modes = emu::standardModes();
  display.current = setup.current;
  auto driver = emu::makeDefaultDriver(setup, display.modes);
  // Tells the driver its starting mode, so it agrees with display.current before the first call
  // arrives.
  driver->modeChanged(setup.current);
  display.drivers.push_back(driver);
  return display;
}

}  // namespace

// Reads the first four input bytes as a little-endian number. A shorter input gives 0, the same as
// a real leading value of 0.
uint32_t EscapeRecord::command() const { return in.size() >= 4 ? loadU32(in.data()) : 0; }

// Rebuilds the displays, so pointers obtained earlier from display() or primary() become invalid.
// The maps and the counts are cleared together; a key or block from an earlier case that is
// released later is no longer tracked and cannot push a count below zero.
void TestSystem::reset() {
  displays.clear();
  for (const auto& setup : emu::defaultDisplays()) displays.push_back(makeDisplay(setup));
  cleanBoot = 0;
  version.reset();
  modeChangeAnswer.reset();
  clearRecords();
  // Whatever an earlier case left open is forgotten: the counts are per case.
  g_dcs.clear();
  g_globals.clear();
  g_keyPaths.clear();
  openKeys = openDcs = openGlobals = 0;
}

// Leaves displays, preset answers and open counts alone, so a case can drop the records of its
// setup and still check for leaks at the end.
void TestSystem::clearRecords() {
  escapes.clear();
  dcs.clear();
  modeChanges.clear();
  registry.clear();
  enumDisplayDevicesCalls = 0;
}

// The pointer refers into the displays vector and lasts only until that vector is changed. An
// unknown name gives null.
TestDisplay* TestSystem::display(const std::string& name) {
  for (auto& display : displays)
    if (equalsNoCase(display.name, name)) return &display;
  return nullptr;
}

TestDisplay* TestSystem::primary() {
  for (auto& display : displays)
    if (display.stateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) return &display;
  return nullptr;
}

// Returns copies in call order, which stay valid after clearRecords().
std::vector<EscapeRecord> TestSystem::escapesTo(int escape) const {
  std::vector<EscapeRecord> matching;
  for (const auto& record : escapes)
    if (record.escape == escape) matching.push_back(record);
  return matching;
}

// Searches from the newest record, so after writes of 1 and then 2 it finds the 2. Later deletions
// are not considered. The pointer refers into registry, and another recorded call may invalidate
// it.
const RegistryRecord* TestSystem::lastWrite(const std::string& key, const std::string& name) const {
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if (it->kind == RegistryRecord::kSet && equalsNoCase(it->key, key) && equalsNoCase(it->name, name))
      return &*it;
  return nullptr;
}

// Any matching deletion since the records were cleared counts, even if the value was written again
// afterwards.
bool TestSystem::deleted(const std::string& key, const std::string& name) const {
  for (const auto& record : registry)
    if (record.kind == RegistryRecord::kDelete && equalsNoCase(record.key, key) &&
        equalsNoCase(record.name, name))
      return true;
  return false;
}

TestSystem& testSystem() { return g_system; }

OSVERSIONINFOA windows95(DWORD build) {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  info.dwMajorVersion = 4;
  info.dwMinorVersion = 0;
  // Build 950 (0x3B6) becomes 0x040003B6, so a reader has to mask off the high word to get 950
  // back.
  info.dwBuildNumber = 0x04000000 | build;  // Windows 95 keeps the version in the high word
  info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
  return info;
}

// Tries every replacement even after a miss, so missing lists all absent imports as
// "dll!function". Names are appended to what the string already holds. A repeated call for the
// same module returns true at once and patches nothing.
bool installInterception(HMODULE module, std::string& missing) {
  static std::vector<HMODULE> patched;
  for (HMODULE done : patched)
    if (done == module) return true;
  bool all = true;
  for (const Replacement& r : kReplacements) {
    if (!replaceImport(module, r.dll, r.function, r.with, nullptr)) {
      missing += std::string(missing.empty() ? "" : ", ") + r.dll + "!" + r.function;
      all = false;
    }
  }
  patched.push_back(module);
  return all;
}

}  // namespace conformance
