/*
 * Wraps the Windows and POSIX file calls behind one set of functions, chosen at compile time.
 * `makeFolders` cuts a path at its separators and hands the prefixes, shortest first, to the
 * platform's `makeFolder`, stopping at the first failure.
 */
#include "folder_io.h"

#include <errno.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <stdio.h>
#include <sys/stat.h>
#endif

namespace kvctl {

namespace {

bool isSeparator(char c) {
#if defined(_WIN32)
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

#if defined(_WIN32)
bool makeFolder(const std::string& dir, std::string* reason) {
  if (CreateDirectoryA(dir.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
  *reason = "system error " + std::to_string(GetLastError());
  return false;
}
#else
bool makeFolder(const std::string& dir, std::string* reason) {
  if (mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST) return true;
  *reason = strerror(errno);
  return false;
}
#endif

}  // namespace

std::string joinPath(const std::string& dir, const std::string& name) {
  // An empty `dir` means the current folder: adding a separator would turn "name" into "/name", a
  // path from the root.
  if (dir.empty() || isSeparator(dir.back())) return dir + name;
  return dir + "/" + name;
}

#if defined(_WIN32)
bool pathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Windows 95 has no MoveFileEx: the old file goes first.
bool replaceFile(const std::string& from, const std::string& to) {
  // A target that does not exist yet is no failure, so a first save takes the same way.
  if (!DeleteFileA(to.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  return MoveFileA(from.c_str(), to.c_str()) != 0;
}
#else
bool pathExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

bool replaceFile(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()) == 0; }
#endif

bool makeFolders(const std::string& dir, std::string* reason) {
  // Each parent in turn, from the first separator after the first character
  // (a root or a drive stays as it is).
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && !isSeparator(dir[i])) continue;
    // "/a//b/" makes "/a", then "/a//b": prefixes ending in a separator are skipped. "C:\a" skips
    // "C:" and makes "C:\a".
    if (isSeparator(dir[i - 1]) || (i == 2 && dir[1] == ':')) continue;
    if (!makeFolder(dir.substr(0, i), reason)) return false;
  }
  return true;
}

}  // namespace kvctl
