// The few file operations kvctl needs, behind one seam so that the code using
// them builds for both systems: host/posix_file_system.cpp on the host,
// windows/win32_file_system.cpp in kvctl.exe (Windows 95 and 98 included, so
// nothing newer than their kernel32: no atomic replacing rename, no locks on
// byte ranges). Failures come back with a short reason in words
// ("permission denied", "is a directory") for the messages.
#pragma once

#include <stdint.h>

#include <string>

namespace kvctl {
namespace files {

enum class Kind { Missing, File, Folder, Unknown };

// What `path` is; Unknown (with the reason) when that cannot be told, and on
// the host for what is neither a regular file nor a folder (a device, a pipe).
Kind kind(const std::string& path, std::string* reason = nullptr);
// The whole file.
bool readFile(const std::string& path, std::string& text, std::string* reason);
// Writes the whole file (made or truncated) and, unless told Later, has it
// on the disk before returning (Later: for what a crash may lose, the trace).
enum class Sync { ToDisk, Later };
bool writeFile(const std::string& path, const std::string& text, std::string* reason, Sync sync = Sync::ToDisk);
// Whether writeFile could write `path`: opens it for writing without
// changing it (a file made only to find that out is removed again).
bool canWrite(const std::string& path, std::string* reason);
// Puts `from` in the place of `to`, which may exist. On Windows 9x this is
// two steps (remove, then rename): callers that need both files to survive a
// crash keep a record that says which step comes next (machine_store.cpp).
bool replaceFile(const std::string& from, const std::string& to, std::string* reason);
// True when the file is gone afterwards, also when it was never there.
bool removeFile(const std::string& path, std::string* reason);
// Makes the folder and any missing parents.
bool makeFolders(const std::string& path, std::string* reason);
// Has the folder's list of names (after renames and removals) on the disk.
void syncFolder(const std::string& dir);
std::string join(const std::string& dir, const std::string& name);

// The lock of a machine folder, held from loading it to saving it, so that
// one command at a time uses it. Waits a bounded time for another holder.
class FolderLock {
 public:
  enum class Outcome { Locked, Busy, Failed };
  FolderLock() = default;
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Busy when another holder kept it for `milliseconds`; Failed (with the
  // reason) when the folder cannot be opened.
  Outcome acquire(const std::string& dir, int milliseconds, std::string* reason);
  void release();
  bool held() const { return handle_ != kNone; }

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t handle_ = kNone;
};

}  // namespace files
}  // namespace kvctl
