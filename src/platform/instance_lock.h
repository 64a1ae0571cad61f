// Locks that let one run at a time hold a directory or a file: a kernel lock
// (flock) on a lock file of its own, which the kernel releases whatever way the
// process ends, so no lock is ever left stale. The lock file is removed when a
// lock is given up; a file that is there but not locked is simply taken.
#pragma once

#include <sys/types.h>

#include <string>

namespace vope {

enum class LockResult {
  kTaken,     // this run holds the lock now
  kHeld,      // another process holds it
  kNotTaken,  // the lock file could not be made or locked
};

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock file at path (Shift-JIS), creating it with mode 0600, never
  // through a symbolic link; a lock this object held before is given up first.
  LockResult Take(const std::string& path);
  // Gives the lock up and removes its file.
  void Release();
  bool held() const { return fd_ >= 0; }
  // The host's error number when Take gave kNotTaken.
  int error() const { return error_; }
  // The host path of the lock held.
  const std::string& host_path() const { return host_path_; }

 private:
  int fd_ = -1;
  pid_t owner_ = 0;  // a child made by fork shares the lock but does not remove its file
  int error_ = 0;
  std::string host_path_;
};

// The lock by which one run holds its temporary directory, held until the
// process ends; taking the lock this process already holds is kTaken.
// error, when given, receives the host's error number of a kNotTaken.
LockResult TakeInstanceLock(const std::string& path, int* error = nullptr);

}  // namespace vope
