#include "platform/instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/charset.h"

namespace vope {

namespace {

// A holder that gives its lock up removes the file between another run's open
// and its lock; that run then locks a file without a name and tries again.
constexpr int kTries = 5;

// The lock file is removed by its full path: the program may change its
// current directory while it holds the lock.
std::string FullHostPath(const std::string& path) {
  std::string host = HostFromSjis(path);
  if (!host.empty() && host[0] == '/') return host;
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return host;
  host = std::string(cwd) + "/" + host;
  std::free(cwd);
  return host;
}

bool IsNamedBy(int fd, const std::string& host_path) {
  struct stat locked, named;
  return fstat(fd, &locked) == 0 && lstat(host_path.c_str(), &named) == 0 &&
         locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

}  // namespace

LockResult FileLock::Take(const std::string& path) {
  Release();
  const std::string host = FullHostPath(path);
  for (int i = 0; i < kTries; ++i) {
    const int fd = open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      error_ = errno;
      return LockResult::kNotTaken;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      if (error == EWOULDBLOCK) return LockResult::kHeld;
      error_ = error;
      return LockResult::kNotTaken;
    }
    if (IsNamedBy(fd, host)) {
      fd_ = fd;
      owner_ = getpid();
      host_path_ = host;
      error_ = 0;
      return LockResult::kTaken;
    }
    close(fd);
  }
  error_ = EAGAIN;
  return LockResult::kNotTaken;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  // The file goes while it is still locked, so that no run locks it after us.
  if (owner_ == getpid()) unlink(host_path_.c_str());
  close(fd_);
  fd_ = -1;
  host_path_.clear();
}

LockResult TakeInstanceLock(const std::string& path, int* error) {
  // Held for the life of the process; given up, and its file removed, at exit.
  static FileLock lock;
  if (lock.held() && lock.host_path() == FullHostPath(path)) return LockResult::kTaken;
  const LockResult result = lock.Take(path);
  if (error != nullptr) *error = lock.error();
  return result;
}

}  // namespace vope
