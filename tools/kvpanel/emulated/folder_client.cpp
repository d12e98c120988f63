#include "folder_client.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include "emu/machine.h"
#include "library.h"
#include "machine_folder.h"
#include "resource.h"

namespace kvpanel {

namespace {

// As long as kvctl waits for a busy folder by default; a change holds the
// lock for a moment only.
const int kLockWaitMilliseconds = 10000;

struct Folder {
  std::string dir;
  std::string preset;
  kvctl::MachineFiles seen;        // the files as last read or saved
  nlohmann::json description;      // machine.json as read, with keys the panel does not know
  std::string readOnly;            // why changes cannot be saved; "" when they can
  std::string note;                // the banner's line
  kvctl::files::FolderLock lock;   // held from beginChange to endChange only
  std::unique_ptr<emu::Machine> changed;  // read by beginChange, installed by takeChangedSettings
};
Folder folder;

void say(HWND owner, const std::string& text) {
  MessageBoxA(owner, text.c_str(), KVPANEL_SHEET_TITLE, MB_OK | MB_ICONSTOP);
}

bool same(const kvctl::MachineFiles& a, const kvctl::MachineFiles& b) {
  return a.description == b.description && a.registry == b.registry;
}

// Reads the folder (the lock held); when it is not what was last seen, its
// machine goes to `changed`.
bool readFolder(std::unique_ptr<emu::Machine>* changed, std::string* error) {
  kvctl::MachineFiles now;
  kvctl::Recovery recovery = kvctl::Recovery::None;
  if (!kvctl::readMachineFiles(folder.dir, now, &recovery, error, folder.readOnly.empty())) return false;
  if (same(now, folder.seen)) return true;
  nlohmann::json description;
  std::string preset;
  if (!kvctl::machineFromFiles(folder.dir, now, *changed, &preset, error, &description)) return false;
  folder.seen = now;
  folder.description = std::move(description);
  folder.preset = preset;
  return true;
}

}  // namespace

bool openMachineFolder(const std::string& dir, std::string* error) {
  folder.dir = dir;
  if (!kvctl::lockMachineFolder(folder.lock, dir, kLockWaitMilliseconds, error, &folder.readOnly)) return false;
  std::unique_ptr<emu::Machine> machine;
  bool read = readFolder(&machine, error);
  std::string why;
  if (read && folder.readOnly.empty() && !kvctl::machineFilesWritable(dir, &why)) folder.readOnly = why;
  folder.lock.release();
  if (!read) return false;
  emu::installMachine(std::move(machine));
  if (!folder.readOnly.empty()) folder.note = "Read-only: changes cannot be saved, as " + folder.readOnly + ".";
  return true;
}

bool beginChange(HWND owner, bool* changedElsewhere) {
  *changedElsewhere = false;
  if (folder.lock.held()) return true;  // the change already begun (one Apply, several pages)
  if (!folder.readOnly.empty()) {
    say(owner, "The settings cannot be changed: the machine folder " + folder.dir + " cannot be saved, as " +
                   folder.readOnly + ".");
    return false;
  }
  using Outcome = kvctl::files::FolderLock::Outcome;
  std::string reason, error;
  switch (folder.lock.acquire(folder.dir, kLockWaitMilliseconds, &reason)) {
    case Outcome::Locked:
      break;
    case Outcome::Busy:
      say(owner, "The machine folder " + folder.dir + " is busy: another program (kvctl or another panel) has "
                 "been changing it for 10 seconds. Nothing was changed; try again.");
      return false;
    case Outcome::ReadOnly:
      folder.lock.release();
      say(owner, "The settings cannot be changed: the machine folder " + folder.dir + " cannot be written (" +
                     reason + "). Nothing was changed.");
      return false;
    case Outcome::Failed:
      say(owner, "The machine folder " + folder.dir + " cannot be opened (" + reason + "). Nothing was changed.");
      return false;
  }
  if (readFolder(&folder.changed, &error) && kvctl::machineFilesWritable(folder.dir, &error)) {
    *changedElsewhere = folder.changed != nullptr;
    return true;
  }
  folder.changed.reset();
  folder.lock.release();
  say(owner, error + ". Nothing was changed.");
  return false;
}

void takeChangedSettings() {
  if (folder.changed) emu::installMachine(std::move(folder.changed));
}

void endChange(HWND owner) {
  if (!folder.lock.held()) return;
  kvctl::MachineFiles now = kvctl::machineFiles(emu::machine(), folder.preset, &folder.description);
  std::string error, unfinished;
  if (!same(now, folder.seen)) {
    if (kvctl::writeMachineFiles(folder.dir, now, &error, &unfinished)) {
      folder.seen = now;
      if (!unfinished.empty()) say(owner, unfinished);
    } else {
      // The next change reads the folder again, as it stands.
      folder.seen = kvctl::MachineFiles();
      say(owner, error + "; the change was not saved, and the folder is as it was.");
    }
  }
  folder.lock.release();
}

const char* changeNote() { return folder.note.c_str(); }

}  // namespace kvpanel
