/*
 * Saving and loading meet in finishSwitch: a save runs it right after its commit, a load runs it
 * to complete a save that stopped there. All state between the two lies in which files exist in
 * the folder, so each step's order matters more than its result. Failures come back as false with
 * a message built by fail.
 */
#include "machine_store.h"

#include "file_system.h"

namespace kvctl {

namespace {

// The order is part of the code: reading and writing pair these names by index with description
// and registry, and machineFileCommitted takes index 0 as machine.json.
const char* const kStateFiles[] = {"machine.json", "registry.reg"};
const char kCommitRecord[] = "save.commit";

std::string pending(const std::string& dir, const char* name) { return files::join(dir, std::string(name) + ".new"); }

// Returns false in every case so that callers can return it directly; `error` must not be null.
bool fail(std::string* error, const std::string& what, const std::string& path, const std::string& reason) {
  *error = what + " " + path + " (" + reason + ")";
  return false;
}

// A commit record: switch in whatever new file is left, then drop the record.
// `switched` counts the files put in place.
bool finishSwitch(const std::string& dir, std::string* error, int* switched = nullptr,
                  const char* what = "cannot finish the interrupted save of") {
  std::string reason;
  for (const char* name : kStateFiles) {
    std::string from = pending(dir, name);
    // This makes the switch repeatable: if a stop came after machine.json, the next run skips it
    // and replaces registry.reg only.
    if (files::kind(from) != files::Kind::File) continue;  // already switched
    if (!files::replaceFile(from, files::join(dir, name), &reason)) {
      return fail(error, what, files::join(dir, name), reason);
    }
    if (switched) ++*switched;
  }
  // The renames must reach the disk before the record goes. Otherwise a crash could keep the
  // removal but lose a rename, and the next load would discard the new file as uncommitted.
  files::syncFolder(dir);
  if (!files::removeFile(files::join(dir, kCommitRecord), &reason)) {
    return fail(error, what, files::join(dir, kCommitRecord), reason);
  }
  files::syncFolder(dir);
  return true;
}

// No record: new files are what a save left before its commit.
bool discardUncommitted(const std::string& dir) {
  bool found = false;
  for (const char* name : kStateFiles) {
    std::string path = pending(dir, name);
    if (files::kind(path) != files::Kind::File) continue;
    found = true;
    files::removeFile(path, nullptr);  // a save writes it afresh anyway
  }
  return found;
}

}  // namespace

std::string machineFile(const std::string& dir) { return files::join(dir, "machine.json"); }
std::string registryFile(const std::string& dir) { return files::join(dir, "registry.reg"); }
std::string traceFile(const std::string& dir) { return files::join(dir, "trace.json"); }

bool readMachineFiles(const std::string& dir, MachineFiles& state, Recovery* recovery, std::string* error,
                      bool canWrite) {
  *recovery = Recovery::None;
  bool committed = files::kind(files::join(dir, kCommitRecord)) == files::Kind::File;
  if (canWrite && committed) {
    if (!finishSwitch(dir, error)) return false;
    *recovery = Recovery::Finished;
  } else if (canWrite && discardUncommitted(dir)) {
    *recovery = Recovery::Discarded;
  }
  std::string* texts[] = {&state.description, &state.registry};
  for (size_t i = 0; i < 2; ++i) {
    std::string path = files::join(dir, kStateFiles[i]);
    // Left as it is: the committed save's new file is the state.
    if (!canWrite && committed && files::kind(pending(dir, kStateFiles[i])) == files::Kind::File) {
      // Chosen per file: with machine.json already switched, it is read from its own name and the
      // registry from registry.reg.new.
      path = pending(dir, kStateFiles[i]);
    }
    std::string reason;
    // When the second read fails, `state` already holds the first text, so callers must not use it
    // after false.
    if (!files::readFile(path, *texts[i], &reason, kStateFileLimit)) return fail(error, "cannot read", path, reason);
  }
  return true;
}

bool machineFileCommitted(const std::string& dir) {
  // The old machine.json is not looked at, so this is also true while it still stands beside the
  // new one.
  return files::kind(files::join(dir, kCommitRecord)) == files::Kind::File &&
         files::kind(pending(dir, kStateFiles[0])) == files::Kind::File;
}

bool machineFilesWritable(const std::string& dir, std::string* error) {
  std::string reason;
  // The folder counts too, since a save creates, renames and removes files in it.
  if (!files::writable(dir, &reason)) return fail(error, "cannot write in the folder", dir, reason);
  for (const char* name : kStateFiles) {
    std::string path = files::join(dir, name);
    if (!files::writable(path, &reason)) {
      *error = path + " is " + (reason == "read-only" ? reason : "not writable (" + reason + ")");
      return false;
    }
  }
  return true;
}

bool writeMachineFiles(const std::string& dir, const MachineFiles& state, std::string* error,
                       std::string* unfinished) {
  const std::string* texts[] = {&state.description, &state.registry};
  std::string reason;
  for (size_t i = 0; i < 2; ++i) {
    std::string path = pending(dir, kStateFiles[i]);
    if (!files::writeFile(path, *texts[i], &reason)) {
      for (const char* name : kStateFiles) files::removeFile(pending(dir, name), nullptr);
      return fail(error, "cannot write", path, reason);
    }
  }
  std::string record = files::join(dir, kCommitRecord);
  // Written only after both new files are complete. Loading tests just that the record exists; its
  // text is not read.
  if (!files::writeFile(record, "machine.json\nregistry.reg\n", &reason)) {
    for (const char* name : kStateFiles) files::removeFile(pending(dir, name), nullptr);
    files::removeFile(record, nullptr);
    return fail(error, "cannot write", record, reason);
  }
  // The names of the new files and the record must be on disk before the first old file is
  // replaced.
  files::syncFolder(dir);
  // Committed: from here on a stop is finished by the next load.
  int switched = 0;
  if (finishSwitch(dir, error, &switched, "cannot replace")) return true;
  // Taking the save back is possible only while both old files stand. If the record cannot be
  // removed, the next load would still finish the save, so it is reported as kept.
  if (switched == 0 && files::removeFile(record, nullptr)) {
    // Nothing was switched in: without its record the save never happened.
    files::syncFolder(dir);
    // Removed after the record: the other way round, a stop in between could leave a record with
    // one new file, and the next load would switch in half a save.
    for (const char* name : kStateFiles) files::removeFile(pending(dir, name), nullptr);
    return false;
  }
  // The reason moves from `error` to `unfinished`, because the result is true.
  if (unfinished) *unfinished = *error + "; the change is kept, and the next program to open the folder finishes it";
  error->clear();
  return true;
}

}  // namespace kvctl
