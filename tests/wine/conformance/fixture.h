// What every case starts from: the emulated default machine (emu/presets.h)
// with a recorder in front of each display's reference driver, and the
// object created through Wine's COM runtime from the class regsvr32
// registered, in a KVHal.dll bound to the emulated machine (binder/). Wine
// serves COM and the class registration; every system call the DLL makes
// reaches the emulated machine.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emu/machine.h"
#include "kvhal.h"
#include "client_support/session.h"
#include "wine_check.h"

namespace conformance {

using winecheck::note;

// Installs the machine for the case (before each case the default one is
// installed), with a recorder in front of each display's driver.
void install(const emu::MachineBuilder& machine);

// The seven interfaces of one object, as a client holds them.
using support::Session;

// The object of a case: CoCreateInstance of the registered class for
// IDisplayDevices, the other six by QueryInterface. False (with the failure
// checked) when any step fails or the DLL is not bound to the emulated
// machine.
bool createObject(Session& session);

// The loaded DLL's DllCanUnloadNow.
HRESULT STDMETHODCALLTYPE dllCanUnloadNow();

// ---- escapes -----------------------------------------------------------------

struct EscapeRecord {
  std::string device;  // the display the context was made on
  int escape = 0;
  int inSize = 0;
  int outSize = 0;
  std::vector<uint8_t> in;   // the buffer before the call (the probe: all 20 bytes)
  std::vector<uint8_t> out;  // after it
  int result = 0;
  uint32_t command() const;
};

// Every exchange with a display's drivers since the case began or the last
// clearRecords(), in order.
const std::vector<EscapeRecord>& escapes();
std::vector<EscapeRecord> escapesTo(int escape);
// The display's drivers, asked in turn until one answers; the first is the
// machine's own reference driver.
std::vector<std::shared_ptr<emu::ReferenceDriver>>& drivers(const char* display);
emu::ReferenceDriver& driver(const char* display);
// Forgets the escapes and the machine's trace (mode changes included).
void clearRecords();

// ---- the emulated machine's registry ----------------------------------------
// Paths are below HKEY_LOCAL_MACHINE unless a root is given.
using emu::kProductKey;
const char* const kPrimaryName = emu::DefaultMachine::kPrimaryName;      // escape 8889, kind 2
const char* const kSecondaryName = emu::DefaultMachine::kSecondaryName;  // escape 8888, kind 1
const char* const kPrimaryNode = emu::DefaultMachine::kPrimaryNode;
const char* const kSecondaryNode = emu::DefaultMachine::kSecondaryNode;

// "System\CurrentControlSet\Services\Class\<node>" with "\<below>" when given.
std::string classKey(const std::string& node, const std::string& below = "");

void createKey(HKEY root, const std::string& path);
void setText(HKEY root, const std::string& path, const char* name, const std::string& text);
void deleteTree(HKEY root, const std::string& path);
std::optional<emu::RegistryValue> readValue(HKEY root, const std::string& path, const char* name);

// The type and data length that the last RegSetValueExA of the value under
// the key passed since clearRecords(), as the trace shows them ("REG_SZ,16");
// nullopt when there was none.
std::optional<std::string> lastWrite(const std::string& path, const char* name);
// Whether RegDeleteValueA removed the value since clearRecords().
bool deleted(const std::string& path, const char* name);
// RegSetValueExA and RegDeleteValueA calls since clearRecords().
int registryChanges();

// The 156 bytes of the DEVMODE a mode change passed; empty for none.
std::vector<uint8_t> devModeBytes(const emu::ModeChangeCall& change);

// A zero-filled buffer of size bytes holding text: what the library passes
// for its fixed-length texts.
std::vector<uint8_t> textBuffer(const std::string& text, size_t size);

}  // namespace conformance
