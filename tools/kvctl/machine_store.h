// The two state files of a machine folder, machine.json and registry.reg,
// saved together or not at all.
//
// A save writes both beside the old ones (machine.json.new, registry.reg.new,
// each on the disk before the next step), then writes the commit record
// save.commit, then switches each new file in, then removes the record.
// Whoever loads the folder next under the folder lock (the only time a save
// or a recovery runs) finds one of three states and brings it to a whole one:
//   no record, new files left   the save stopped before its commit: the new
//                               files are removed, the old ones stand;
//   record, new files left      it stopped while switching: the switch is
//                               finished, then the record removed;
//   neither                     nothing to do.
// Only the file seam is used (file_system.h), so this builds for Windows 9x,
// where replacing a file is itself two steps that the record covers.
#pragma once

#include <stdint.h>

#include <string>

namespace kvctl {

struct MachineFiles {
  std::string description;  // machine.json
  std::string registry;     // registry.reg
};

enum class Recovery { None, Finished, Discarded };

std::string machineFile(const std::string& dir);
std::string registryFile(const std::string& dir);
std::string traceFile(const std::string& dir);

// The most either state file may hold: more is refused when read.
constexpr uint64_t kStateFileLimit = 64ull << 20;

// Reads both files after bringing an interrupted save to a whole state;
// `recovery` says which was found. False with a message naming the file.
// With `canWrite` false (a folder that cannot be written) nothing is changed:
// a committed save is read from the new files it left.
bool readMachineFiles(const std::string& dir, MachineFiles& files, Recovery* recovery, std::string* error,
                      bool canWrite = true);
// Whether a committed save left machine.json only as its new file (it
// stopped between removing the old file and renaming the new one, as on
// Windows 9x a replace is two steps): the folder holds a machine all the
// same, which the next load under the lock finishes switching in.
bool machineFileCommitted(const std::string& dir);
// Whether a save can write the folder and replace both files; false with a
// message naming the first that cannot be ("... machine.json is read-only").
bool machineFilesWritable(const std::string& dir, std::string* error);
// Saves both, or leaves both as they were (and says why not). When the
// switch stops after the commit the change is kept (the next load finishes
// it): true, with `unfinished` saying so.
bool writeMachineFiles(const std::string& dir, const MachineFiles& files, std::string* error,
                       std::string* unfinished = nullptr);

}  // namespace kvctl
