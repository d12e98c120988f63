// The few file operations kvctl needs, behind one seam so that the code using
// them builds for both systems: host/posix_file_system.cpp on the host,
// windows/win32_file_system.cpp in kvctl.exe (Windows 95 and 98 included, so
// nothing newer than their kernel32: no atomic replacing rename, LockFile
// but not LockFileEx). Failures come back with a short reason in words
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
// The whole file; refused (with the reason) when it is not a regular file or
// holds more than `limit` bytes, so that a pipe or a device in its place
// neither blocks nor fills the memory.
bool readFile(const std::string& path, std::string& text, std::string* reason, uint64_t limit = UINT64_MAX);
// Whether the existing file (or folder) at `path` can be written in place or
// replaced: false with the reason ("read-only", "operation not permitted"
// for an immutable file) when not. A missing file counts as writable.
bool writable(const std::string& path, std::string* reason);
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
// one program at a time uses it. Waits a bounded time for another holder.
// It is byte 0 of the folder's file "kvctl.lock" (made on first use, never
// removed): on the host a record lock of the open file (fcntl F_OFD_SETLK),
// in the Windows programs LockFile. Wine keeps a Windows program's LockFile
// as a record lock on the host file, so the two exclude each other, whichever
// Wine prefix the program runs in (flock would not: Wine neither takes nor
// sees it).
class FolderLock {
 public:
  // ReadOnly: the lock file cannot be opened for writing (a folder or lock
  // file that cannot be written); the folder can be read but not saved, and
  // no program can save it meanwhile.
  enum class Outcome { Locked, ReadOnly, Busy, Failed };
  FolderLock() = default;
  ~FolderLock() { release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Busy when another holder kept it for `milliseconds`; Failed (with the
  // reason) when the folder cannot be opened; ReadOnly with the reason.
  Outcome acquire(const std::string& dir, int milliseconds, std::string* reason);
  void release();
  bool held() const { return handle_ != kNone; }

 private:
  static constexpr intptr_t kNone = -1;
  intptr_t handle_ = kNone;
};

}  // namespace files
}  // namespace kvctl
