#include "machine_store.h"

#include "file_system.h"

namespace kvctl {

namespace {

const char* const kStateFiles[] = {"machine.json", "registry.reg"};
const char kCommitRecord[] = "save.commit";

std::string pending(const std::string& dir, const char* name) { return files::join(dir, std::string(name) + ".new"); }

bool fail(std::string* error, const std::string& what, const std::string& path, const std::string& reason) {
  *error = what + " " + path + " (" + reason + ")";
  return false;
}

// A commit record: switch in whatever new file is left, then drop the record.
bool finishSwitch(const std::string& dir, std::string* error) {
  std::string reason;
  for (const char* name : kStateFiles) {
    std::string from = pending(dir, name);
    if (files::kind(from) != files::Kind::File) continue;  // already switched
    if (!files::replaceFile(from, files::join(dir, name), &reason)) {
      return fail(error, "cannot finish the interrupted save of", dir, reason);
    }
  }
  files::syncFolder(dir);
  if (!files::removeFile(files::join(dir, kCommitRecord), &reason)) {
    return fail(error, "cannot finish the interrupted save of", dir, reason);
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

bool readMachineFiles(const std::string& dir, MachineFiles& state, Recovery* recovery, std::string* error) {
  *recovery = Recovery::None;
  if (files::kind(files::join(dir, kCommitRecord)) == files::Kind::File) {
    if (!finishSwitch(dir, error)) return false;
    *recovery = Recovery::Finished;
  } else if (discardUncommitted(dir)) {
    *recovery = Recovery::Discarded;
  }
  std::string reason;
  if (!files::readFile(machineFile(dir), state.description, &reason)) {
    return fail(error, "cannot read", machineFile(dir), reason);
  }
  if (!files::readFile(registryFile(dir), state.registry, &reason)) {
    return fail(error, "cannot read", registryFile(dir), reason);
  }
  return true;
}

bool writeMachineFiles(const std::string& dir, const MachineFiles& state, std::string* error) {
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
  if (!files::writeFile(record, "machine.json\nregistry.reg\n", &reason)) {
    for (const char* name : kStateFiles) files::removeFile(pending(dir, name), nullptr);
    files::removeFile(record, nullptr);
    return fail(error, "cannot write", record, reason);
  }
  files::syncFolder(dir);
  // Committed: from here on a stop is finished by the next load.
  if (!finishSwitch(dir, error)) return false;
  return true;
}

}  // namespace kvctl
