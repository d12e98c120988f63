// What every case starts from: the test system reset to the default machine
// (test_system.h), the suite's registry keys removed and written anew as
// the default machine has them, and the object created through Wine's COM
// runtime with the driver put behind the loaded DLL.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "kvhal.h"
#include "test_system.h"

namespace conformance {

// Run by the harness before every case, and once after the last.
void beforeCase();
void finishSuite();

// The seven interfaces of one object, as a client holds them.
struct Session {
  IDisplayDevices* devices = nullptr;
  IDisplayDevice* device = nullptr;
  IDriverInfo* info = nullptr;
  IDisplayModes* modes = nullptr;
  IViewport* viewport = nullptr;
  IMonitorSettings* monitor = nullptr;
  IGammaRamp* gamma = nullptr;

  // CoCreateInstance for IDisplayDevices, the other six by QueryInterface;
  // puts the test system behind the DLL the runtime loaded. False (with the
  // failure checked) when any step fails.
  bool create();
  void release();
  ~Session() { release(); }
};

// The loaded DLL's DllCanUnloadNow.
HRESULT dllCanUnloadNow();

// ---- registry ----------------------------------------------------------------
// Paths are below HKEY_LOCAL_MACHINE unless a root is given.
const char* const kClassRoot = "System\\CurrentControlSet\\Services\\Class";
const char* const kDisplaySettings = "Config\\0001\\Display\\Settings";
using emu::kProductKey;
const char* const kPrimaryName = emu::DefaultMachine::kPrimaryName;      // escape 8889, kind 2
const char* const kSecondaryName = emu::DefaultMachine::kSecondaryName;  // escape 8888, kind 1
const char* const kPrimaryNode = emu::DefaultMachine::kPrimaryNode;
const char* const kSecondaryNode = emu::DefaultMachine::kSecondaryNode;

// "System\CurrentControlSet\Services\Class\<node>" with "\<below>" when given.
std::string classKey(const std::string& node, const std::string& below = "");
// The same with "HKLM\" before it, as the test system records keys.
std::string recordedKey(const std::string& path);

bool createKey(HKEY root, const std::string& path);
bool setText(HKEY root, const std::string& path, const char* name, const std::string& text);
bool deleteTree(HKEY root, const std::string& path);
struct StoredValue {
  DWORD type = 0;
  std::vector<uint8_t> data;
  std::string text() const;  // up to the first zero byte
};
std::optional<StoredValue> readValue(HKEY root, const std::string& path, const char* name);

// A zero-filled buffer of size bytes holding text: what the library passes
// for its fixed-length texts.
std::vector<uint8_t> textBuffer(const std::string& text, size_t size);

// Whether the default machine's HKEY_DYN_DATA entries could be written
// (beforeCase writes them); the reason when not.
bool dynDataWritten(std::string& reason);

// ---- driver files ------------------------------------------------------------
// Writes a PE file named name into the system directory, carrying a version
// resource in the Windows 9x 8-bit layout with this "FileVersion", and sets
// its last write to 1999-04-23 22:22:00 UTC. False (reason given) on failure.
bool writeDriverFile(const std::string& name, const std::string& fileVersion, std::string& reason);
std::string systemDirectory();

}  // namespace conformance
