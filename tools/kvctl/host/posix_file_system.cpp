// The file seam on the host: POSIX calls. The folder lock is flock() on the
// folder itself, so it needs no file of its own and works on a folder that
// cannot be written.
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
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

bool readFile(const std::string& path, std::string& text, std::string* reason) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return failed(reason, errno);
  text.clear();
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
  }
  close(fd);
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

FolderLock::Outcome FolderLock::acquire(const std::string& dir, int milliseconds, std::string* reason) {
  release();
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    failed(reason, errno);
    return Outcome::Failed;
  }
  const int step = 20;
  for (int waited = 0;; waited += step) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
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
  return Outcome::Locked;
}

void FolderLock::release() {
  if (handle_ == kNone) return;
  close(static_cast<int>(handle_));  // closing the descriptor releases the flock
  handle_ = kNone;
}

}  // namespace files
}  // namespace kvctl
