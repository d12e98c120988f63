// The emulated Windows 9x machine behind emu/include/win32.h, and the one
// header tests include to reach it.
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
//   emu::windows95Machine().install();         // or a named machine (presets.h)
//   emu::machine().registry().setText(HKEY_LOCAL_MACHINE, "Software\\X", "Name", "1");
//   ... run the library ...
//   EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
//
// Windows 9x semantics are emulated where they differ from later Windows
// (RegDeleteKeyA deletes a key with its subkeys; CreateDCA refuses a device
// named "" or "Display"; ChangeDisplaySettingsExA refuses "Display").
//
// The topics, one header each: registry.h and registry_layout.h, displays.h
// (with display_modes.h and the drivers of display_driver.h and
// reference_driver.h), system.h, files.h, handles.h, trace.h, faults.h,
// builder.h, presets.h (with default_machine.h). regedit4.h, the REGEDIT4
// reader and writer, is included on its own.
//
// Not thread-safe: the library and its tests call in from one thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emu/builder.h"
#include "emu/display_driver.h"
#include "emu/display_modes.h"
#include "emu/displays.h"
#include "emu/faults.h"
#include "emu/files.h"
#include "emu/handles.h"
#include "emu/presets.h"
#include "emu/reference_driver.h"
#include "emu/registry.h"
#include "emu/registry_layout.h"
#include "emu/system.h"
#include "emu/trace.h"
#include "emu/platform.h"

namespace emu {

class Machine;

// The machine the emulated Win32 functions act on. If none was installed yet,
// an empty Windows 98 machine (as resetMachine() builds) is created.
Machine& machine();
// Makes `next` the current machine; the previous one is destroyed (its open
// handles and memory blocks with it). Returns the new current machine.
Machine& installMachine(std::unique_ptr<Machine> next);
// Destroys the current machine and makes none in its place: the next use of
// the emulated system starts an empty one, as machine() does.
void dropMachine();
// Installs a fresh empty Windows 98 machine (MachineBuilder() defaults).
// Every test starts here, from a named machine or from a builder.
Machine& resetMachine();

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // A machine equal to this one that shares nothing with it: registry,
  // displays, system, USER32, files, records and faults. Each driver is
  // copied with DisplayDriver::clone() (a driver that two displays share is
  // one driver in the copy too). Null when a handle is open or a driver
  // cannot be copied. Copying a machine built once costs much less than
  // building it again (the fuzzers start every input from a copy).
  std::unique_ptr<Machine> copy() const;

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
  bool hasUser32Function(std::string_view name) const;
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

  // Trace (trace.h) ----------------------------------------------------------
  const std::vector<TraceEntry>& trace() const;
  std::vector<std::string> actions() const;                          // every call
  std::vector<std::string> actions(const std::string& function) const;  // of one function
  std::string actionsText(const std::string& separator = "\n") const;
  int callCount(const std::string& function) const;
  const std::vector<EscapeCall>& escapes() const;
  // Clears the trace, the escapes, the call counts and the mode-change records.
  void clearTrace();
  // Whether calls go into the trace, the call counts, the escapes and the
  // mode-change records (on unless turned off). A run that never reads them,
  // such as a fuzzer's, turns it off; every call still behaves, and faults
  // still fire, the same.
  void setRecording(bool on);

  // Faults (faults.h) --------------------------------------------------------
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

}  // namespace emu
