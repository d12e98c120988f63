// The file seam on the host: POSIX calls. The folder lock is an
// open-file-description record lock (F_OFD_SETLK) on byte 0 of kvctl.lock:
// Wine keeps a Windows program's LockFile on that byte as a record lock of
// the same file, so host and Windows programs exclude each other.
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "file_system.h"

namespace kvctl {
namespace files {

namespace {

bool failed(std::string* reason, int error) {
  if (reason) {
    *reason = strerror(error);
    if (!reason->empty()) (*reason)[0] = static_cast<char>(tolower((*reason)[0]));
  }
  return false;
}

std::string tooLarge(uint64_t limit) { return "larger than " + std::to_string(limit >> 20) + " MB"; }

void sleepMilliseconds(int milliseconds) {
  struct timespec pause = {0, milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

}  // namespace

Kind kind(const std::string& path, std::string* reason) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Kind::Missing;
    failed(reason, errno);
    return Kind::Unknown;
  }
  if (S_ISDIR(info.st_mode)) return Kind::Folder;
  // A device or a pipe is no file to read whole: /dev/zero never ends, a
  // pipe without a writer blocks.
  if (!S_ISREG(info.st_mode)) {
    if (reason) *reason = "not a regular file";
    return Kind::Unknown;
  }
  return Kind::File;
}

bool readFile(const std::string& path, std::string& text, std::string* reason, uint64_t limit) {
  // Without blocking: a pipe in the file's place must not wait for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failed(reason, errno);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);
    return failed(reason, error);
  }
  if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > limit) {
    close(fd);
    if (reason) *reason = S_ISREG(info.st_mode) ? tooLarge(limit) : "not a regular file";
    return false;
  }
  text.clear();
  text.reserve(static_cast<size_t>(info.st_size));  // as large as it is now; it may still grow
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0) {
      int error = errno;
      close(fd);
      return failed(reason, error);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > limit) {  // it grew while being read
      close(fd);
      if (reason) *reason = tooLarge(limit);
      return false;
    }
  }
  close(fd);
  return true;
}

bool writable(const std::string& path, std::string* reason) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? true : failed(reason, errno);
  // As Windows programs see it (Wine: no write permission bit means
  // read-only), also for root, whom access() would let through.
  if (!(info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) {
    if (reason) *reason = "read-only";
    return false;
  }
  // Permissions for this user, an immutable or append-only file, a
  // read-only filesystem.
  if (access(path.c_str(), W_OK) != 0) return failed(reason, errno);
  return true;
}

bool writeFile(const std::string& path, const std::string& text, std::string* reason, Sync sync) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return failed(reason, errno);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0) {
      int error = errno;
      close(fd);
      return failed(reason, error);
    }
    done += static_cast<size_t>(put);
  }
  if (sync == Sync::ToDisk && fsync(fd) != 0) {
    int error = errno;
    close(fd);
    return failed(reason, error);
  }
  if (close(fd) != 0) return failed(reason, errno);
  return true;
}

bool canWrite(const std::string& path, std::string* reason) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  bool made = fd >= 0;
  if (!made && errno == EEXIST) fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd < 0) return failed(reason, errno);
  close(fd);
  if (made) unlink(path.c_str());
  return true;
}

bool replaceFile(const std::string& from, const std::string& to, std::string* reason) {
  if (rename(from.c_str(), to.c_str()) != 0) return failed(reason, errno);
  return true;
}

bool removeFile(const std::string& path, std::string* reason) {
  if (unlink(path.c_str()) != 0 && errno != ENOENT) return failed(reason, errno);
  return true;
}

bool makeFolders(const std::string& path, std::string* reason) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return failed(reason, errno);
    if (slash == std::string::npos) break;
  }
  if (kind(path, reason) != Kind::Folder) return failed(reason, ENOTDIR);
  return true;
}

void syncFolder(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

namespace {

bool cannotWrite(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

FolderLock::Outcome FolderLock::acquire(const std::string& dir, int milliseconds, std::string* reason) {
  release();
  std::string path = join(dir, "kvctl.lock");
  bool writer = true;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && cannotWrite(errno)) {
    failed(reason, errno);
    writer = false;
    // A lock file that exists but cannot be written still takes a shared
    // lock, so that a reader waits for a save in progress; a folder without
    // one cannot be saved by anyone.
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || cannotWrite(errno))) return Outcome::ReadOnly;
  }
  if (fd < 0) {
    failed(reason, errno);
    return Outcome::Failed;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    if (reason) *reason = path + " is not a regular file";
    return Outcome::Failed;
  }
  struct flock range = {};
  range.l_type = writer ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  const int step = 20;
  for (int waited = 0;; waited += step) {
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) break;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
      failed(reason, errno);
      close(fd);
      return Outcome::Failed;
    }
    if (waited >= milliseconds) {
      close(fd);
      return Outcome::Busy;
    }
    sleepMilliseconds(step);
  }
  handle_ = fd;
  return writer ? Outcome::Locked : Outcome::ReadOnly;
}

void FolderLock::release() {
  if (handle_ == kNone) return;
  close(static_cast<int>(handle_));  // closing the description releases its record lock
  handle_ = kNone;
}

}  // namespace files
}  // namespace kvctl
