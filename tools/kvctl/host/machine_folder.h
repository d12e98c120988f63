// The emulated machine kept in a folder, so that settings persist from one
// kvctl command to the next as they would in the registry and the driver:
//   machine.json   version, boot mode, USER32 functions, system directory and
//                  files, display devices with their modes and drivers (the
//                  reference driver's configuration and state); a driver's
//                  gamma table only when it is not the identity ramp, the
//                  files only when they are not the preset's
//   registry.reg   the whole registry as REGEDIT4 text (the monitor lives
//                  there, as it does on Windows 9x)
//   trace.json     what the last command asked of the system (best effort:
//                  command_trace.h)
// The two state files are saved together or not at all (machine_store.h),
// under the folder's lock, held from loading to saving.
// machine.json names the preset the machine was made from; loading builds
// that preset and then sets everything the description holds, so the few
// settings the machine cannot report back (virtual-screen metrics, metric
// overrides) come from the preset.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "emu/machine.h"
#include "file_system.h"
#include "machine_store.h"

namespace kvctl {

// What the folder's messages tell a user to do about a folder with no
// machine, or one whose description cannot be read: kvctl's commands unless
// another program that uses this code (the panel) gives its own words.
// Each returns the clause after "; ".
struct FolderAdvice {
  std::string (*makeMachine)(const std::string& dir);  // make one with 'kvctl machine new DIR' ...
  std::string (*remakeMachine)(const std::string& dir);  // fix it or make a new machine with ...
};
void setFolderAdvice(const FolderAdvice& advice);

// "default", "win95", "failsafe", "nodriver".
const std::vector<std::string>& presetNames();
// The preset's machine, or null for an unknown name.
std::unique_ptr<emu::Machine> buildPreset(const std::string& preset);

nlohmann::json describeMachine(const emu::Machine& machine, const std::string& preset);
// Builds the machine a description names; false with a message when the
// description is malformed.
bool machineFromDescription(const nlohmann::json& description, std::unique_ptr<emu::Machine>& machine,
                            std::string* error);

// Where a command's machine is: --machine DIR, else $KVCTL_MACHINE (empty
// counts as unset), else ~/.kvctl/machine. Only that last, the default, is
// made on first use; a folder named by either of the others must already
// hold a machine (a typo would otherwise make a new one).
struct MachineFolder {
  std::string dir;
  const char* namedBy = nullptr;  // "--machine", "KVCTL_MACHINE", or null for the default
};
// False with the message when there is no folder to choose (HOME unset).
bool chooseMachineFolder(const std::string& given, MachineFolder* folder, std::string* error);
// What to tell the user when the folder holds no machine.
std::string noMachineMessage(const MachineFolder& folder);
bool machineFolderExists(const std::string& dir);
// Whether `dir` holds a machine that can be read; false with the message
// when it holds none or cannot be looked into.
bool machineFolderHoldsMachine(const MachineFolder& folder, std::string* error);
// Makes the folder (and its parents) with a fresh preset machine; fails when
// it already holds a machine.
// `busy` (when given) is set when another program held the folder's lock.
bool createMachineFolder(const std::string& dir, const std::string& preset, int waitMilliseconds, std::string* error,
                         bool* busy = nullptr);
// Takes the folder's lock, waiting up to `waitMilliseconds` for another
// program; false with the message for a busy or unusable folder. A folder
// that cannot be written is refused too, unless `readOnly` is given: it is
// then set to the reason ("" for a folder that can be written).
bool lockMachineFolder(files::FolderLock& lock, const std::string& dir, int waitMilliseconds, std::string* error,
                       std::string* readOnly = nullptr, bool* busy = nullptr);

// The machine as the texts of its two state files, and back. Keys of the
// loaded description that kvctl does not know are written back as they were.
// A wrong field is refused with its name ("DIR/machine.json:
// displays[0].currentMode.width must be ...").
MachineFiles machineFiles(const emu::Machine& machine, const std::string& preset,
                          const nlohmann::json* loaded = nullptr);
// machine.json alone, as machineFiles writes it.
std::string machineDescriptionText(const emu::Machine& machine, const std::string& preset,
                                   const nlohmann::json* loaded = nullptr);
bool machineFromFiles(const std::string& dir, const MachineFiles& state, std::unique_ptr<emu::Machine>& machine,
                      std::string* preset, std::string* error, nlohmann::json* description = nullptr);
// The same from machine.json's text and registry.reg's, which the machine's
// registry keeps instead of copying.
bool machineFromFiles(const std::string& dir, const std::string& description,
                      std::shared_ptr<const std::string> registry, std::unique_ptr<emu::Machine>& machine,
                      std::string* preset, std::string* error, nlohmann::json* descriptionJson = nullptr);

// Reads or writes both state files (machine_store.h); the caller holds the lock.
bool loadMachineFolder(const std::string& dir, std::unique_ptr<emu::Machine>& machine, std::string* preset,
                       std::string* error);
bool saveMachineFolder(const std::string& dir, const emu::Machine& machine, const std::string& preset,
                       std::string* error);

}  // namespace kvctl
