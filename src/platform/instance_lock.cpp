#include "platform/instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/charset.h"

namespace vope {

namespace {

constexpr int kTakeOverTries = 3;

// The lock this process holds, removed when the program ends (exit and every
// end through it); after a kill the lock stays and is taken over as stale.
std::string& HeldLockPath() {
  static std::string path;
  return path;
}

void RemoveHeldLock() {
  if (!HeldLockPath().empty()) unlink(HeldLockPath().c_str());
}

bool CreateLockFile(const std::string& host_path) {
  const int fd =
      open(host_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const std::string pid = std::to_string(getpid()) + "\n";
  const bool written = write(fd, pid.data(), pid.size()) == static_cast<ssize_t>(pid.size());
  close(fd);
  return written;
}

// The process id a lock file names, or 0.
pid_t LockOwner(const std::string& host_path) {
  const int fd = open(host_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[32] = {};
  const ssize_t n = read(fd, text, sizeof(text) - 1);
  close(fd);
  return n > 0 ? static_cast<pid_t>(std::atol(text)) : 0;
}

bool IsRunning(pid_t pid) {
  return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

}  // namespace

LockResult TakeInstanceLock(const std::string& path) {
  const std::string host = HostFromSjis(path);
  for (int i = 0; i < kTakeOverTries; ++i) {
    if (CreateLockFile(host)) {
      if (HeldLockPath().empty()) std::atexit(RemoveHeldLock);
      HeldLockPath() = host;
      return LockResult::kTaken;
    }
    if (errno != EEXIST) return LockResult::kNotTaken;
    const pid_t owner = LockOwner(host);
    if (owner == getpid()) return LockResult::kTaken;
    if (IsRunning(owner)) return LockResult::kHeld;
    unlink(host.c_str());  // the lock of a process that is gone
  }
  return LockResult::kNotTaken;
}

}  // namespace vope
