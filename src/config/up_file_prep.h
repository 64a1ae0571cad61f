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
// The backups kept beside NAME.EXT.bak: NAME.EXT.b01 (the newest) to NAME.EXT.b09.
constexpr int kBackupGenerations = 9;

// environment: the process's strings of the form name=value. Its boxes are
// held until the screen is taken. A message file left by an earlier run is
// removed. Returns the line that ends the run (another run holds the temporary
// directory, or its lock cannot be made), or an empty text.
std::string SetupTempDir(Screen& screen, const std::vector<std::string>& environment, Paths& paths);
// The backup name of an up file: its whole name, then ".bak" for the newest
// backup (generation 0), ".b01" to ".b09" for the older ones.
std::string BackupName(const std::string& up_file, int generation = 0);
// Each backup of a file moves on one place (NAME.EXT.b08 takes the place of
// NAME.EXT.b09, down to NAME.EXT.bak becoming NAME.EXT.b01), so that
// NAME.EXT.bak is free; until the rotation is kept, the oldest backup is set
// aside and every move can be undone.
class BackupRotation {
 public:
  BackupRotation(std::string dir, std::string file)
      : dir_(std::move(dir)), file_(std::move(file)) {}
  // False when a rename failed, after a box that names the two with then as
  // its last line: every move made is undone.
  bool MoveOn(Screen& screen, const std::string& then);
  // Every backup back in its place (the newest slot must be free again).
  void Undo();
  // The oldest backup, set aside, is dropped.
  void Keep();

 private:
  std::string SetAside() const;
  std::string dir_;
  std::string file_;
  std::vector<std::pair<std::string, std::string>> moves_;  // the renames made, in order
};
// Takes the lock beside the up file (NAME.lck) into lock; false, after a
// box, when another run holds the up file or the lock cannot be made.
bool TakeUpFileLock(Screen& screen, const std::string& up_dir, const std::string& up_file,
                    FileLock& lock);
// For the chooser's E and D on any file: takes the lock the file would have
// as an up file into lock; false, after a box, when another run holds it. A
// lock that cannot be made (in a directory no run could make one in) holds
// nothing back.
bool HoldFromOtherRuns(Screen& screen, const std::string& path, FileLock& lock);
// Takes the up file's lock into lock; returns false, after a box, when
// another run holds the up file or the lock cannot be made: the log is then
// not to be opened. up_dir may fall back to the program directory for the
// rest of the run. up_path receives the file the up file's name leads to
// (symbolic links followed), where the lock, the backups and every piece go.
bool PrepareUpFile(Screen& screen, std::string& up_dir, const std::string& program_dir,
                   const std::string& up_file, FileLock& lock, std::string& up_path);

}  // namespace vope
