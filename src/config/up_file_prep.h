// Where the system writes: the temporary directory, chosen at start-up from
// TEMP or TMP, proved writable and held by this run; and, for each log, the
// up file's directory, the up file held by this run while the log is open,
// and the question whether an existing up file is started anew (the old one
// becomes its backup, the earlier backups kept as older generations) or
// appended to.
#pragma once

#include <string>
#include <vector>

#include "base/paths.h"
#include "console/screen.h"
#include "platform/instance_lock.h"

namespace vope {

constexpr const char* kTempTestFileName = "vopetest.tmp";
// The lock by which one run holds the temporary directory.
constexpr const char* kLockFileName = "vope.lck";
// The lock file of an up file lies beside it: its name with this added.
constexpr const char* kUpFileLockSuffix = ".lck";
// The backups kept beside NAME.bak: NAME.b01 (the newest) to NAME.b09.
constexpr int kBackupGenerations = 9;

// environment: the process's strings of the form name=value. Its boxes are
// held until the screen is taken. A message file left by an earlier run is
// removed. Returns the line that ends the run (another run holds the temporary
// directory, or its lock cannot be made), or an empty text.
std::string SetupTempDir(Screen& screen, const std::vector<std::string>& environment, Paths& paths);
// The backup name of an up file: its name before the first ".", then ".bak"
// for the newest backup (generation 0), ".b01" to ".b09" for the older ones.
std::string BackupName(const std::string& up_file, int generation = 0);
// Takes the up file's lock into lock; returns false, after a box, when
// another run holds the up file or the lock cannot be made: the log is then
// not to be opened. up_dir may fall back to the program directory for the
// rest of the run.
bool PrepareUpFile(Screen& screen, std::string& up_dir, const std::string& program_dir,
                   const std::string& up_file, FileLock& lock);

}  // namespace vope
