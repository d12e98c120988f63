// The emulated Windows 9x machine behind emu/include/win32.h.
//
// Every Win32 function that the library calls is implemented by emu/ over
// one process-wide Machine: its registry, display devices (each with an
// optional display driver), system version and boot mode, the USER32 module
// with its looked-up functions, the system directory with its files, and the
// handles handed out. Tests (and the command-line client) build a machine,
// install it as the current one, run library code, and then inspect what the
// library asked of the system (the trace), what it left behind (the registry,
// open handles) and what the drivers saw (the escapes).
//
//   emu::resetMachine();                       // fresh empty Windows 98
//   emu::MachineBuilder().windows95().install();
//   emu::machine().registry().setText(HKEY_LOCAL_MACHINE, "Software\\X", "Name", "1");
//   ... run the library ...
//   EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
//
// Windows 9x semantics are emulated where they differ from later Windows
// (RegDeleteKeyA deletes a key with its subkeys; CreateDCA refuses a device
// named "" or "Display"; ChangeDisplaySettingsExA refuses "Display").
//
// Not thread-safe: the library and its tests call in from one thread.
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emu/display_driver.h"
#include "win32.h"

namespace emu {

class Machine;
class MachineBuilder;

// ---------------------------------------------------------------------------
// The current machine.

// The machine the emulated Win32 functions act on. If none was installed yet,
// an empty Windows 98 machine (as resetMachine() builds) is created.
Machine& machine();
// Makes `next` the current machine; the previous one is destroyed (its open
// handles and memory blocks with it). Returns the new current machine.
Machine& installMachine(std::unique_ptr<Machine> next);
// Installs a fresh empty Windows 98 machine (MachineBuilder() defaults):
// one primary display "\\.\Display1" without a driver, empty registry
// (the predefined roots only), empty system directory. Every test starts here
// or from a builder.
Machine& resetMachine();

// ---------------------------------------------------------------------------
// Registry.

struct RegistryValue {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;  // exactly the stored bytes
  // The data read as 8-bit text, up to the first NUL or the end of the data.
  std::string text() const;
  // The first four bytes little-endian (0 when shorter).
  DWORD dword() const;
};

// The registry tree. Paths are relative to a predefined root (HKEY_CLASSES_ROOT,
// HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG,
// HKEY_DYN_DATA), components separated by '\'; "" is the root itself. Key and
// value names compare case-insensitively and keep the spelling they were
// created with. Value name "" is the key's unnamed default value. Subkeys and
// values enumerate in creation order.
//
// These helpers are for tests: they are not traced, never fail by fault
// injection, and open no handles.
class Registry {
 public:
  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Creates the key and any missing keys on its path.
  void createKey(HKEY root, const std::string& path);
  // Deletes the key with all its subkeys; false when it does not exist.
  bool deleteKey(HKEY root, const std::string& path);
  bool keyExists(HKEY root, const std::string& path) const;
  // Names of the direct subkeys, in creation order (empty when the key is missing).
  std::vector<std::string> subkeys(HKEY root, const std::string& path) const;
  // Names of the key's values, in creation order ("" for the default value).
  std::vector<std::string> valueNames(HKEY root, const std::string& path) const;

  // Stores a value (creating the key path). `data` is stored exactly.
  void setValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
                std::vector<uint8_t> data);
  // REG_SZ holding `text` and its terminator (data length text.size() + 1).
  void setText(HKEY root, const std::string& path, const std::string& name, const std::string& text);
  // REG_DWORD, 4 bytes little-endian.
  void setDword(HKEY root, const std::string& path, const std::string& name, DWORD value);
  // REG_BINARY.
  void setBinary(HKEY root, const std::string& path, const std::string& name,
                 std::vector<uint8_t> data);
  bool deleteValue(HKEY root, const std::string& path, const std::string& name);

  std::optional<RegistryValue> value(HKEY root, const std::string& path, const std::string& name) const;
  bool valueExists(HKEY root, const std::string& path, const std::string& name) const;
  // The value read as text (RegistryValue::text), or nullopt when missing.
  std::optional<std::string> text(HKEY root, const std::string& path, const std::string& name) const;

  // A readable listing of the key and everything below it, one line per key
  // and value, for failure messages.
  std::string dump(HKEY root, const std::string& path = "") const;

  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Registry locations of a Windows 9x machine that the layout helpers below use.
constexpr const char* kClassRoot = "System\\CurrentControlSet\\Services\\Class";  // HKLM
constexpr const char* kConfigManagerEnum = "Config Manager\\Enum";                // HKEY_DYN_DATA
constexpr const char* kDisplaySettingsKey = "Config\\0001\\Display\\Settings";   // HKLM

// A monitor as Windows 9x lays it out in the registry:
//   HKEY_DYN_DATA "Config Manager\Enum\<enumNode>"  "HardWareKey" = hardwareKey
//   HKLM "Enum\<hardwareKey>"                      "Driver" = driver
//   HKLM "System\CurrentControlSet\Services\Class\<driver>"
//        "DriverDesc", "MaxResolution", and a "Modes" key with one subkey per mode.
// A field left nullopt is not written (to build broken layouts).
struct MonitorSpec {
  std::string enumNode = "C29A3B40";
  std::optional<std::string> hardwareKey = std::string("MONITOR\\DEFAULT_MONITOR\\0001");
  std::optional<std::string> driver = std::string("MONITOR\\0000");
  std::optional<std::string> driverDesc = std::string("Standard VGA 640x480");
  std::optional<std::string> maxResolution = std::string("1280,1024");
  bool hasModesKey = true;
  std::vector<std::string> modes = {"1280,1024"};  // subkeys of "Modes"
};
// Writes the monitor's keys (creating "Config Manager\Enum" as needed).
void addMonitor(Registry& registry, const MonitorSpec& monitor);
// Adds a non-monitor device node: "Config Manager\Enum\<enumNode>" with
// "HardWareKey" (skipped when nullopt).
void addDeviceNode(Registry& registry, const std::string& enumNode,
                   const std::optional<std::string>& hardwareKey);

// The system's display settings key "Config\0001\Display\Settings" (HKLM);
// each value is a REG_SZ text, not written when nullopt.
void setDisplaySettings(Registry& registry, const std::optional<std::string>& refreshRate,
                        const std::optional<std::string>& resolution,
                        const std::optional<std::string>& bitsPerPixel);

// "System\CurrentControlSet\Services\Class\<node>" for a driver node such as "Display\0000".
std::string driverClassKey(const std::string& node);
// "<class key>\Default".
std::string driverDefaultKey(const std::string& node);
// "<class key>\Modes\<bpp>\<width>,<height>".
std::string driverModeKey(const std::string& node, uint32_t bpp, uint32_t width, uint32_t height);
// Creates the driver's class key with "DriverDesc" (when given) and its "Default" key.
void addDisplayClassNode(Registry& registry, const std::string& node,
                         const std::optional<std::string>& driverDesc = std::nullopt);
// Creates "<class key>\Modes\<bpp>\<w>,<h>"; when `refreshList` is given
// (e.g. "60,72,75") it is stored as the key's default value (REG_SZ with terminator).
void addDriverModeKey(Registry& registry, const std::string& node, uint32_t bpp, uint32_t width,
                      uint32_t height, const std::optional<std::string>& refreshList = std::nullopt);

// ---------------------------------------------------------------------------
// Display devices.

struct DisplayDevice {
  std::string name = "\\\\.\\Display1";  // DeviceName, "\\.\DisplayN"
  std::string deviceString = "Emulated Display Adapter";
  DWORD stateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE;
  std::string deviceId;   // DeviceID of the 424-byte DISPLAY_DEVICEA
  std::string deviceKey;  // DeviceKey of the 424-byte DISPLAY_DEVICEA
  std::vector<DisplayMode> modes;  // EnumDisplaySettingsA order
  DisplayMode current;             // ENUM_CURRENT_SETTINGS, GetDeviceCaps
  DisplayMode registryMode;        // ENUM_REGISTRY_SETTINGS (CDS_UPDATEREGISTRY updates it;
                                   // addDisplay copies `current` when left 0x0)
  LONG left = 0, top = 0;          // position on the virtual screen
  std::shared_ptr<DisplayDriver> driver;  // ExtEscape target; null: no driver answers

  bool attached() const { return (stateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0; }
  bool primary() const { return (stateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0; }
};

// A typical mode list: 640x480, 800x600, 1024x768, 1280x1024 at 8, 16 and 32
// bits per pixel, each at 60, 75 and 85 Hz.
std::vector<DisplayMode> standardModes();

// One call of ChangeDisplaySettingsA or ChangeDisplaySettingsExA.
struct ModeChangeCall {
  std::string function;               // "ChangeDisplaySettingsA" or "ChangeDisplaySettingsExA"
  std::optional<std::string> device;  // device name passed (nullopt: null)
  std::optional<DEVMODEA> devMode;    // a copy of the 156 bytes passed (nullopt: null)
  DWORD flags = 0;
  HWND window = nullptr;   // ChangeDisplaySettingsExA's window and parameter as
  LPVOID param = nullptr;  // passed (null for ChangeDisplaySettingsA, which has none)
  LONG result = 0;
};

// ---------------------------------------------------------------------------
// System version, boot mode.

enum class BootMode { Normal = 0, FailSafe = 1, FailSafeWithNetwork = 2 };  // SM_CLEANBOOT

struct WindowsVersion {
  DWORD major = 4;
  DWORD minor = 10;
  DWORD build = 0x040A07CE;
  DWORD platform = VER_PLATFORM_WIN32_WINDOWS;
  std::string csdVersion;

  static WindowsVersion windows95();      // 4.0.950, build 0x040003B6
  static WindowsVersion windows95Osr2();  // 4.0.1111, build 0x04000457, " B"
  static WindowsVersion windows98();      // 4.10.1998, build 0x040A07CE
  static WindowsVersion windows98Se();    // 4.10.2222, build 0x040A08AE, " A"
};

// The functions GetProcAddress finds in USER32 (the names the library looks up).
const std::vector<std::string>& user32FunctionNames();
// The five monitor functions and "EnumDisplayDevicesA": what a Windows 98
// without the multi-monitor functions lacks. Windows 95 lacks these and
// "ChangeDisplaySettingsExA" too.
const std::vector<std::string>& multiMonitorFunctionNames();

// ---------------------------------------------------------------------------
// System directory files and version resources.

struct SystemFile {
  std::string name;            // file name in the system directory, e.g. "kvdisp.drv"
  DWORD sizeLow = 0;
  DWORD sizeHigh = 0;
  FILETIME lastWrite{};        // UTC
  DWORD attributes = 0x20;     // FILE_ATTRIBUTE_ARCHIVE
  // The file's version data as GetFileVersionInfoA returns it; empty: the
  // file has no version resource. Any bytes may be stored (malformed data).
  std::vector<uint8_t> versionData;
};

// FILETIME of a UTC calendar time (1601 to 30827).
FILETIME fileTimeFromUtc(int year, int month, int day, int hour, int minute, int second = 0,
                         int milliseconds = 0);

struct VersionStringTable {
  std::string key = "040904e4";  // language and code page, 8 hex digits
  std::vector<std::pair<std::string, std::string>> strings;  // name, value, in order
};

struct VersionResourceSpec {
  DWORD fileVersionMS = 0x00020000, fileVersionLS = 0x00000001;
  DWORD productVersionMS = 0x00020000, productVersionLS = 0x00000001;
  bool withFixedInfo = true;             // the 52-byte VS_FIXEDFILEINFO value
  bool withStringFileInfo = true;        // the "StringFileInfo" block
  std::vector<VersionStringTable> tables = {VersionStringTable{}};
  bool withVarFileInfo = true;           // "VarFileInfo" > "Translation"
  WORD language = 0x0409, codePage = 0x04e4;
};

// Version data in the Windows 9x 16-bit layout: each block is WORD wLength,
// WORD wValueLength, the NUL-terminated 8-bit key, padding to 4 bytes, the
// value, padding to 4 bytes, the children. VS_VERSION_INFO > StringFileInfo >
// string tables > strings; then VarFileInfo > Translation.
std::vector<uint8_t> buildVersionResource8(const VersionResourceSpec& spec);
// One "040904e4" table with "FileVersion" = fileVersion (plus a few usual strings).
std::vector<uint8_t> buildVersionResource8(const std::string& fileVersion);

// ---------------------------------------------------------------------------
// Handle accounting.

enum class HandleKind { RegistryKey, DeviceContext, GlobalBlock, TaskMemory, FindHandle };
const char* handleKindName(HandleKind kind);

struct OpenHandleCounts {
  int registryKeys = 0;    // RegOpenKey*/RegCreateKey* results (not the predefined roots)
  int deviceContexts = 0;  // CreateDCA
  int globalBlocks = 0;    // GlobalAlloc
  int taskMemory = 0;      // CoTaskMemAlloc, StringFromCLSID
  int findHandles = 0;     // FindFirstFileA
  int total() const { return registryKeys + deviceContexts + globalBlocks + taskMemory + findHandles; }
};

// ---------------------------------------------------------------------------
// Trace.

// One emulated call. Action strings read like
//   RegOpenKeyA(HKLM,"Software\Orvanti")=2
//   RegOpenKeyExA(HKDD,"Config Manager\Enum",0x20019)=0
//   RegQueryValueExA(HKDD\Config Manager\Enum\C29A3B40,"HardWareKey",128)=0
//   RegSetValueExA(HKLM\Software\X,"LastRefreshRate",REG_SZ,32)=0
//   CreateDCA("Display",null)=\\.\Display1      (=null when it failed)
//   ExtEscape(\\.\Display1,8889,4,4)=1          (device, escape, in size, out size)
//   DeleteDC(\\.\Display1)=1
//   ChangeDisplaySettingsExA(null,{0x400000,0x0x0@75},0x1)=0
//                                   (device, {dmFields,width x height x bpp @ frequency} or null, flags)
//   EnumDisplaySettingsA(null,0)=1 640x480x8@60
//   GetSystemMetrics(67)=0
// Open keys are shown by their full path, the roots as HKCR HKCU HKLM HKU
// HKCC HKDD; strings in double quotes; a null pointer as null. A call made to
// fail by fault injection ends in " [fault]".
// wsprintfA and InterlockedIncrement/Decrement are neither traced nor faulted.
struct TraceEntry {
  std::string function;
  std::string arguments;  // the text between the parentheses
  std::string result;
  bool faulted = false;
  std::string action() const;  // function(arguments)=result[ [fault]]
};

// One ExtEscape call that reached a device context.
struct EscapeCall {
  std::string device;  // the device's name
  int escape = 0;
  int inSize = 0;
  int outSize = 0;
  std::vector<uint8_t> in;   // copy of the inSize input bytes before the call
  std::vector<uint8_t> out;  // copy of the outSize output bytes after the call
  int result = 0;
};

// Hex dump, 16 bytes a line with offsets.
std::string hexDump(const std::vector<uint8_t>& bytes);
// Expected and actual side by side, 8 bytes a line with offsets; lines that
// differ are marked. Empty when the two are equal.
std::string hexDiff(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual);
inline std::vector<uint8_t> bytesOf(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(p, p + size);
}

// ---------------------------------------------------------------------------
// Fault injection.
//
// A faulted call does nothing and reports the failure the real function
// reports: registry functions return an error code (default
// ERROR_FILE_NOT_FOUND for open/query/delete/enumerate, ERROR_ACCESS_DENIED
// for create/set, ERROR_INVALID_HANDLE for close) and null the result key;
// CreateDCA, GlobalAlloc, GlobalLock, GlobalHandle, GetModuleHandleA,
// GetProcAddress, CoTaskMemAlloc and the Monitor* functions return null;
// FindFirstFileA returns INVALID_HANDLE_VALUE; ChangeDisplaySettings(Ex)A
// return DISP_CHANGE_FAILED (the call is still recorded); ExtEscape returns -1
// without reaching the driver; StringFromCLSID returns E_OUTOFMEMORY; GlobalFree
// returns the handle; every other function returns FALSE or 0. `code`, when
// given, replaces the returned error code (registry functions), display-change
// answer (ChangeDisplaySettings*), HRESULT (StringFromCLSID) or return value
// (ExtEscape, GetSystemMetrics, GetDeviceCaps).

struct FaultSpec {
  std::string function;  // "" matches every function
  int nth = 1;           // fail the n-th matching call from now (1 = the next)
  bool every = false;    // fail every matching call
  std::optional<LONG> code;
};

// ---------------------------------------------------------------------------
// The machine.

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Registry -----------------------------------------------------------------
  Registry& registry();
  const Registry& registry() const;

  // Displays -----------------------------------------------------------------
  // In EnumDisplayDevicesA order. Tests may edit the devices directly; use
  // setCurrentMode() to also tell the driver.
  std::vector<DisplayDevice>& displays();
  // Appends the device and tells its driver the current mode. The reference
  // is valid until the next addDisplay/removeAllDisplays.
  DisplayDevice& addDisplay(DisplayDevice device);
  void removeAllDisplays();
  // By name (case-insensitive); null when absent.
  DisplayDevice* display(const std::string& name);
  // The first device with DISPLAY_DEVICE_PRIMARY_DEVICE; null when none.
  DisplayDevice* primaryDisplay();
  // Sets the device's current (and registry) mode and tells its driver.
  void setCurrentMode(const std::string& name, const DisplayMode& mode);

  // Every ChangeDisplaySettingsA/ExA call, in order.
  const std::vector<ModeChangeCall>& modeChanges() const;
  // Answer `result` to every following mode change without applying it
  // (still recorded); nullopt goes back to applying.
  void forceModeChangeResult(std::optional<LONG> result);

  // System -------------------------------------------------------------------
  void setBootMode(BootMode mode);
  BootMode bootMode() const;
  void setVersion(const WindowsVersion& version);
  const WindowsVersion& version() const;
  void setGetVersionFails(bool fails);  // GetVersionExA answers FALSE, touches nothing
  // GetSystemMetrics(index) answers `value` whatever the machine holds.
  void overrideSystemMetric(int index, int value);
  void clearSystemMetricOverrides();
  // Whether GetSystemMetrics knows SM_XVIRTUALSCREEN..SM_SAMEDISPLAYFORMAT
  // (76-81); Windows 95 answers 0 for them.
  void setVirtualScreenMetrics(bool known);

  // USER32 -------------------------------------------------------------------
  void setUser32Loaded(bool loaded);      // GetModuleHandleA("USER32") null when not
  void removeUser32Function(const std::string& name);   // GetProcAddress then fails for it
  void restoreUser32Function(const std::string& name);
  bool hasUser32Function(const std::string& name) const;
  HMODULE user32Module() const;           // the handle GetModuleHandleA gives
  // GetModuleFileNameA's answer (for every module other than USER32).
  void setModuleFileName(const std::string& path);  // default "C:\WINDOWS\SYSTEM\KVHal.dll"
  const std::string& moduleFileName() const;

  // Files --------------------------------------------------------------------
  void setSystemDirectory(const std::string& path);  // default "C:\WINDOWS\SYSTEM"
  const std::string& systemDirectory() const;
  // Adds or replaces (same name, case-insensitive) a file of the system directory.
  SystemFile& addSystemFile(SystemFile file);
  SystemFile* systemFile(const std::string& name);
  void removeSystemFile(const std::string& name);

  // Handles ------------------------------------------------------------------
  OpenHandleCounts openHandles() const;
  // One line per open handle ("RegistryKey HKLM\Software\X", "GlobalBlock 10 bytes"...);
  // "no open handles" when none.
  std::string describeOpenHandles() const;

  // Trace --------------------------------------------------------------------
  const std::vector<TraceEntry>& trace() const;
  std::vector<std::string> actions() const;                          // every call
  std::vector<std::string> actions(const std::string& function) const;  // of one function
  std::string actionsText(const std::string& separator = "\n") const;
  int callCount(const std::string& function) const;
  const std::vector<EscapeCall>& escapes() const;
  // Clears the trace, the escapes, the call counts and the mode-change records.
  void clearTrace();

  // Faults -------------------------------------------------------------------
  void addFault(const FaultSpec& fault);
  // The n-th call of `function` from now fails.
  void failCall(const std::string& function, int nth = 1, std::optional<LONG> code = std::nullopt);
  // Every call of `function` fails until clearFaults().
  void failEveryCall(const std::string& function, std::optional<LONG> code = std::nullopt);
  // The n-th emulated call of any function from now fails.
  void failNthCall(int nth, std::optional<LONG> code = std::nullopt);
  void clearFaults();

  struct Impl;
  Impl& impl() { return *impl_; }
  const Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------
// Building machines.
//
// MachineBuilder() is the empty Windows 98 machine; each call says what
// differs. The presets are builders too, so a test can refine them:
//   MachineBuilder::windows95().bootMode(BootMode::FailSafe).install();
class MachineBuilder {
 public:
  MachineBuilder();

  // Presets.
  static MachineBuilder windows95();                        // Windows 95, one display, no multi-monitor functions
  static MachineBuilder windows98WithoutMultiMonitor();     // Windows 98 lacking the multi-monitor functions
  static MachineBuilder failSafeBoot();                     // Windows 98 in fail-safe boot
  static MachineBuilder defaultMachine();                   // see DefaultMachine below

  MachineBuilder& version(const WindowsVersion& version);
  MachineBuilder& bootMode(BootMode mode);
  MachineBuilder& getVersionFails();
  MachineBuilder& withoutUser32();
  MachineBuilder& withoutUser32Function(const std::string& name);
  MachineBuilder& withoutMultiMonitorFunctions();
  MachineBuilder& systemMetric(int index, int value);
  MachineBuilder& moduleFileName(const std::string& path);
  MachineBuilder& systemDirectory(const std::string& path);
  // Replaces the default display list with none; then add displays.
  MachineBuilder& noDisplays();
  // Adds a display (after clearing the default one on the first call).
  MachineBuilder& display(DisplayDevice device);
  MachineBuilder& systemFile(SystemFile file);
  MachineBuilder& monitor(const MonitorSpec& monitor);
  // Any other set-up, run on the built machine in order.
  MachineBuilder& with(std::function<void(Machine&)> step);

  std::unique_ptr<Machine> build() const;
  Machine& install() const;  // installMachine(build())

 private:
  std::vector<std::function<void(Machine&)>> steps_;
  std::vector<DisplayDevice> displays_;
  bool displaysReplaced_ = false;
};

// The ready-made default machine (MachineBuilder::defaultMachine()):
// Windows 98 SE in a normal boot, two attached displays with standardModes():
// - kPrimaryName, primary, 1024x768x16 at 75 Hz, a ReferenceDriver answering
//   escape 8889 (kind 2) with node kPrimaryNode and files REFDRV.DRV, REFDRV.VXD;
// - kSecondaryName at x = 1024, 800x600x16 at 60 Hz, a ReferenceDriver
//   answering 8888 (kind 1) with node kSecondaryNode and files REFDRV2.DRV,
//   REFDRV2.VXD.
// Each driver's mode table lists its device's modes. The registry holds a
// non-monitor device node and a monitor ("Reference Monitor 17",
// "MaxResolution" "1280,1024", four mode subkeys), the display settings
// "75" / "1024,768" / "16", and for both nodes the class key with
// "DriverDesc", "Default" with "RefreshRate", and a mode key per listed
// depth and size whose default value lists its rates ("60,75,85"). The four
// driver files carry 8-bit version resources. Reach a driver with
//   std::static_pointer_cast<emu::ReferenceDriver>(machine().primaryDisplay()->driver)
struct DefaultMachine {
  static constexpr const char* kPrimaryName = "\\\\.\\Display1";      // escape 8889 (kind 2)
  static constexpr const char* kSecondaryName = "\\\\.\\Display2";    // escape 8888 (kind 1)
  static constexpr const char* kPrimaryNode = "Display\\0000";
  static constexpr const char* kSecondaryNode = "Display\\0001";
};

}  // namespace emu
