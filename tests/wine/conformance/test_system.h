// What the suite puts behind the loaded KVHal.dll. Its import address table
// is pointed at the functions here, so the DLL finds, instead of Wine's one
// display without a driver for the private escapes:
// - display devices with reference drivers behind them (CreateDCA, DeleteDC,
//   ExtEscape, GetDeviceCaps, EnumDisplaySettingsA, the mode changes, and
//   EnumDisplayDevicesA handed out by GetProcAddress);
// - the boot mode and Windows version a case asks for (GetSystemMetrics
//   SM_CLEANBOOT, also as handed out by GetProcAddress; GetVersionExA);
// - a record of every call that matters to a test: escapes with their
//   declared sizes and bytes, mode changes with their DEVMODE, registry value
//   writes with their exact data length (Wine under a Windows 9x version
//   stores a REG_SZ only up to its terminator), deletions, and the count of
//   registry keys, device contexts and global blocks left open.
// Everything else (COM, the registry, files, version resources) is Wine's.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emu/default_machine.h"

namespace conformance {

struct TestDisplay {
  std::string name;          // "\\.\Display1"
  std::string deviceString;  // EnumDisplayDevicesA's DeviceString
  DWORD stateFlags = 0;
  std::vector<emu::DisplayMode> modes;  // EnumDisplaySettingsA, in order
  emu::DisplayMode current;
  // Asked in turn until one answers (returns non-zero).
  std::vector<std::shared_ptr<emu::ReferenceDriver>> drivers;

  emu::ReferenceDriver& driver() { return *drivers.front(); }
};

struct EscapeRecord {
  std::string device;  // the display the context was made on; empty: unknown context
  int escape = 0;
  int inSize = 0;
  int outSize = 0;
  std::vector<uint8_t> in;   // the buffer before the call (see recordedSize)
  std::vector<uint8_t> out;  // after it
  int result = 0;
  uint32_t command() const;
};

struct DcRecord {
  std::optional<std::string> driver;  // nullopt: null pointer
  std::optional<std::string> device;
  std::string display;                // what it resolved to; empty: none
};

struct ModeChangeRecord {
  std::string function;               // "ChangeDisplaySettingsA" or "...ExA"
  std::optional<std::string> device;  // ExA's device name; nullopt: null
  std::vector<uint8_t> devMode;       // the 156 bytes the library passed
  DWORD flags = 0;
  bool nullWindowAndParam = true;
  LONG result = 0;
};

struct RegistryRecord {
  enum Kind { kSet, kDelete } kind = kSet;
  std::string key;   // "HKLM\..." as the library opened it
  std::string name;
  DWORD type = 0;
  DWORD length = 0;  // the data length passed
  std::vector<uint8_t> data;
};

class TestSystem {
 public:
  // The default machine of the host tests: Windows 98 (the system's own
  // answer, the prefix reports win98), normal boot, two attached displays:
  // "\\.\Display1", primary, 1024x768x16 at 75 Hz, driver on 8889, node
  // "Display\0000"; "\\.\Display2" 800x600x16 at 60 Hz, driver on 8888, node
  // "Display\0001". Both list the 36 standard modes.
  void reset();

  std::vector<TestDisplay> displays;
  UINT cleanBoot = 0;                          // SM_CLEANBOOT
  std::optional<OSVERSIONINFOA> version;       // unset: the system's answer
  std::optional<LONG> modeChangeAnswer;        // unset: applied to the display

  std::vector<EscapeRecord> escapes;
  std::vector<DcRecord> dcs;
  std::vector<ModeChangeRecord> modeChanges;
  std::vector<RegistryRecord> registry;
  int enumDisplayDevicesCalls = 0;
  int openKeys = 0;     // opened or created by the DLL, not yet closed
  int openDcs = 0;
  int openGlobals = 0;

  TestDisplay* display(const std::string& name);  // case-insensitive
  TestDisplay* primary();
  void clearRecords();
  std::vector<EscapeRecord> escapesTo(int escape) const;
  const RegistryRecord* lastWrite(const std::string& key, const std::string& name) const;
  bool deleted(const std::string& key, const std::string& name) const;
};

TestSystem& testSystem();

// Windows 95 as GetVersionExA reports it: 4.0, platform 1, the build in
// the low word.
OSVERSIONINFOA windows95(DWORD build);

// Points the module's imports at the functions above, once per module.
// False when an import the suite needs is missing.
bool installInterception(HMODULE module, std::string& missing);

}  // namespace conformance
