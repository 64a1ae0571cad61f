// The lock by which one run holds its temporary directory: a file created
// exclusively, holding the process id. A lock whose process is gone is taken
// over; the run's own lock is removed at every normal end of the program.
#pragma once

#include <string>

namespace vope {

enum class LockResult {
  kTaken,     // this run holds the lock now
  kHeld,      // another running process holds it
  kNotTaken,  // the lock file could not be made
};

// Takes the lock at path (Shift-JIS) for this process.
LockResult TakeInstanceLock(const std::string& path);

}  // namespace vope
