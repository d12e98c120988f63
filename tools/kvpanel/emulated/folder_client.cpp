#include "folder_client.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include "emu/machine.h"
#include "library.h"
#include "machine_folder.h"
#include "machine_program.h"
#include "resource.h"

namespace kvpanel {

namespace {

// A change holds the lock for a moment only: a folder still held after
// kFirstWait is said at once, and the user may wait kLongerWait more.
const int kFirstWaitMilliseconds = 3000;
const int kLongerWaitMilliseconds = 10000;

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
  MessageBoxA(owner, sentence(text).c_str(), KVPANEL_SHEET_TITLE, MB_OK | MB_ICONSTOP);
}

// Another program holds the folder: Retry waits longer, Cancel gives up
// (`cancelled` says what Cancel leaves).
bool askToWait(HWND owner, const char* cancelled) {
  std::string text = "The machine folder " + folder.dir + " is busy: another program (kvctl or another panel) "
                     "is changing it.\n\nRetry waits up to 10 seconds more for it; Cancel " + cancelled + ".";
  return MessageBoxA(owner, text.c_str(), KVPANEL_SHEET_TITLE, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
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
  bool busy = false;
  int wait = kFirstWaitMilliseconds;
  while (!kvctl::lockMachineFolder(folder.lock, dir, wait, error, &folder.readOnly, &busy)) {
    if (!busy) return false;
    error->clear();  // nothing more to say when the user gives up
    if (!askToWait(nullptr, "closes the panel")) return false;
    wait = kLongerWaitMilliseconds;
  }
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

namespace {

// Takes the folder's lock for a change; false (after saying why, the lock
// not held) when the change cannot be made.
bool lockForChange(HWND owner) {
  using Outcome = kvctl::files::FolderLock::Outcome;
  std::string reason;
  Outcome outcome = folder.lock.acquire(folder.dir, kFirstWaitMilliseconds, &reason);
  while (outcome == Outcome::Busy) {
    if (!askToWait(owner, "leaves the settings as they are")) return false;
    outcome = folder.lock.acquire(folder.dir, kLongerWaitMilliseconds, &reason);
  }
  switch (outcome) {
    case Outcome::Locked:
      return true;
    case Outcome::ReadOnly:
      folder.lock.release();
      say(owner, "The settings cannot be changed: the machine folder " + folder.dir + " cannot be written (" +
                     reason + "). Nothing was changed.");
      return false;
    default:
      say(owner, "The machine folder " + folder.dir + " cannot be opened (" + reason + "). Nothing was changed.");
      return false;
  }
}

}  // namespace

bool beginChange(HWND owner, bool* changedElsewhere) {
  *changedElsewhere = false;
  if (folder.lock.held()) return true;  // the change already begun (one Apply, several pages)
  if (!folder.readOnly.empty()) {
    say(owner, "The settings cannot be changed: the machine folder " + folder.dir + " cannot be saved, as " +
                   folder.readOnly + ".");
    return false;
  }
  if (!lockForChange(owner)) return false;
  std::string error;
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

// Saves the change and lets the folder go; what there is to say about the
// save is said after, so that no other program waits on a message box.
void endChange(HWND owner) {
  if (!folder.lock.held()) return;
  kvctl::MachineFiles now = kvctl::machineFiles(emu::machine(), folder.preset, &folder.description);
  std::string error, unfinished, note;
  if (!same(now, folder.seen)) {
    if (kvctl::writeMachineFiles(folder.dir, now, &error, &unfinished)) {
      folder.seen = now;
      note = unfinished;
    } else {
      // The next change reads the folder again, as it stands.
      folder.seen = kvctl::MachineFiles();
      note = error + "; the change was not saved, and the folder is as it was.";
    }
  }
  folder.lock.release();
  if (!note.empty()) say(owner, note);
}

const char* changeNote() { return folder.note.c_str(); }

}  // namespace kvpanel
