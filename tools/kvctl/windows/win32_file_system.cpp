// The file seam in kvctl.exe: kernel32 calls that Windows 95 has. The folder
// lock is LockFile on byte 0 of the folder's kvctl.lock (LockFileEx is not
// there on Windows 9x); Wine makes it a record lock of the host file, which
// the host kvctl takes too.
#include <windows.h>

#include "file_system.h"

namespace kvctl {
namespace files {

namespace {

// Returns false on every path, so a caller can report and fail in one statement. The error code
// comes in as a value because a call such as CloseHandle may overwrite the thread's last error.
// `reason` may be null when the caller wants no text.
bool failed(std::string* reason, DWORD error) {
  if (!reason) return false;
  switch (error) {
    case ERROR_FILE_NOT_FOUND: *reason = "no such file"; break;
    case ERROR_PATH_NOT_FOUND: *reason = "no such folder"; break;
    case ERROR_ACCESS_DENIED: *reason = "permission denied"; break;
    case ERROR_SHARING_VIOLATION: *reason = "in use by another program"; break;
    case ERROR_WRITE_PROTECT: *reason = "the disk is write-protected"; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: *reason = "the disk is full"; break;
    default: *reason = "Windows error " + std::to_string(error); break;
  }
  return false;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// A missing file and a missing parent folder both give Missing and leave `reason` alone; it is
// filled only for Unknown.
Kind kind(const std::string& path, std::string* reason) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Kind::Missing;
    failed(reason, error);
    return Kind::Unknown;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::File;
}

bool readFile(const std::string& path, std::string& text, std::string* reason, uint64_t limit) {
  // Checked first because CreateFileA refuses a folder with an access error, which would read as
  // "permission denied".
  if (kind(path) == Kind::Folder) {
    if (reason) *reason = "is a directory";
    return false;
  }
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed(reason, GetLastError());
  // A device or a pipe is no file to read whole.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    if (reason) *reason = "not a regular file";
    return false;
  }
  text.clear();
  char buffer[16384];
  DWORD got = 0;
  for (;;) {
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      // Taken before CloseHandle, which may change it.
      DWORD error = GetLastError();
      CloseHandle(file);
      return failed(reason, error);
    }
    // A successful read of no bytes is the end of the file.
    if (got == 0) break;
    text.append(buffer, got);
    // Checked after each block, so the text exceeds the limit by at most one buffer before the
    // read stops. The shift turns bytes into megabytes: 16777216 >> 20 is 16. On this failure
    // `text` keeps what was read so far.
    if (text.size() > limit) {
      CloseHandle(file);
      if (reason) *reason = "larger than " + std::to_string(limit >> 20) + " MB";
      return false;
    }
  }
  CloseHandle(file);
  return true;
}

bool writable(const std::string& path, std::string* reason) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    // A path that does not exist yet counts as writable, since there is no file to refuse the
    // write.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? true : failed(reason, error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;  // a folder's attribute says nothing about writing in it
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    if (reason) *reason = "read-only";
    return false;
  }
  // Opened for writing without changing it: refused for a file the system
  // will not let this program replace.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed(reason, GetLastError());
  CloseHandle(file);
  return true;
}

bool writeFile(const std::string& path, const std::string& text, std::string* reason, Sync sync) {
  if (kind(path) == Kind::Folder) {
    if (reason) *reason = "is a directory";
    return false;
  }
  // CREATE_ALWAYS empties an existing file as it opens it, so the old content is gone before the
  // first byte is written. Share mode 0 keeps other programs from opening the file meanwhile.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed(reason, GetLastError());
  DWORD put = 0;
  // The flush runs only after a complete write, and Sync::Later leaves it out.
  bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &put, nullptr) && put == text.size() &&
            (sync == Sync::Later || FlushFileBuffers(file));
  DWORD error = GetLastError();
  CloseHandle(file);
  return ok ? true : failed(reason, error);
}

// Unlike writable(), this tries a missing path too, by making the file and deleting it again.
// OPEN_ALWAYS leaves the content of an existing file as it is.
bool canWrite(const std::string& path, std::string* reason) {
  if (kind(path) == Kind::Folder) {
    if (reason) *reason = "is a directory";
    return false;
  }
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed(reason, GetLastError());
  // On success OPEN_ALWAYS sets ERROR_ALREADY_EXISTS for a file that was there before. It must be
  // read before the next call, or a file that was not made here could be deleted.
  bool made = GetLastError() != ERROR_ALREADY_EXISTS;
  CloseHandle(file);
  if (made) DeleteFileA(path.c_str());
  return true;
}

bool replaceFile(const std::string& from, const std::string& to, std::string* reason) {
  // MoveFileExA is not there on Windows 9x: remove the old file, then rename.
  if (!removeFile(to, reason)) return false;
  if (!MoveFileA(from.c_str(), to.c_str())) return failed(reason, GetLastError());
  return true;
}

bool removeFile(const std::string& path, std::string* reason) {
  if (DeleteFileA(path.c_str())) return true;
  DWORD error = GetLastError();
  // The goal is that the file is absent, so a missing one is a success; a missing folder is still
  // an error.
  if (error == ERROR_FILE_NOT_FOUND) return true;
  return failed(reason, error);
}

bool makeFolders(const std::string& path, std::string* reason) {
  // Makes each prefix that ends before a separator or at the end of the path. For C:\a\b these are
  // C: (skipped), C:\a and C:\a\b. Starting at 1 keeps a leading separator from giving an empty
  // name.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && !isSeparator(path[i])) continue;
    std::string part = path.substr(0, i);
    if (part.size() == 2 && part[1] == ':') continue;  // a drive
    if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return failed(reason, GetLastError());
    }
  }
  // ERROR_ALREADY_EXISTS is also what a plain file of that name gives, so the result is checked to
  // be a folder.
  if (kind(path, reason) != Kind::Folder) return failed(reason, ERROR_PATH_NOT_FOUND);
  return true;
}

void syncFolder(const std::string& dir) { (void)dir; }  // FAT writes names through on close

std::string join(const std::string& dir, const std::string& name) {
  // An empty folder gives the bare name, which stays relative; a separator in front would point to
  // the root of the drive.
  if (dir.empty() || isSeparator(dir.back())) return dir + name;
  return dir + "\\" + name;
}

FolderLock::Outcome FolderLock::acquire(const std::string& dir, int milliseconds, std::string* reason) {
  // An object holds at most one lock, so an earlier one is given up first, even if this attempt
  // then fails.
  release();
  std::string path = join(dir, "kvctl.lock");
  // Sharing lets several processes open the file at once, so that they compete at LockFile, where
  // waiting is possible, and not at the open.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    failed(reason, error);
    // A folder (or lock file) that cannot be written: readable, not savable.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) return Outcome::ReadOnly;
    return Outcome::Failed;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    if (reason) *reason = path + " is not a regular file";
    return Outcome::Failed;
  }
  const int step = 20;
  // Counts the sleeps, not the clock, and tries before it checks the time. With 50 ms it tries at
  // 0, 20, 40 and 60 and then gives Busy; with 0 it tries once.
  for (int waited = 0;; waited += step) {
    if (LockFile(file, 0, 0, 1, 0)) break;
    DWORD error = GetLastError();
    // Only a lock held by someone else is worth waiting for; another error ends the attempt at
    // once.
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_SHARING_VIOLATION) {
      CloseHandle(file);
      failed(reason, error);
      return Outcome::Failed;
    }
    if (waited >= milliseconds) {
      CloseHandle(file);
      return Outcome::Busy;
    }
    Sleep(step);
  }
  // Stored only once the lock is held, so release() never meets an open but unlocked file.
  handle_ = reinterpret_cast<intptr_t>(file);
  return Outcome::Locked;
}

void FolderLock::release() {
  if (handle_ == kNone) return;
  HANDLE file = reinterpret_cast<HANDLE>(handle_);
  // The range must be the same as in LockFile: one byte at offset 0. The file itself stays in the
  // folder, and resetting the handle makes a second release() do nothing.
  UnlockFile(file, 0, 0, 1, 0);
  CloseHandle(file);
  handle_ = kNone;
}

}  // namespace files
}  // namespace kvctl
