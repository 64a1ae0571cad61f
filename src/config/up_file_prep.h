// Where the system writes: the temporary directory, chosen at start-up from
// TEMP or TMP and proved writable, with the working files of the compose
// flows (a draft left by an earlier run is kept, never lost); and, for each
// log, the up file's directory and the question whether an existing up file
// is started anew (the old one becomes its one backup) or appended to.
#pragma once

#include <string>
#include <vector>

#include "base/paths.h"
#include "console/screen.h"

namespace vope {

constexpr const char* kTempTestFileName = "vopetest.tmp";
// The lock by which one run holds the temporary directory.
constexpr const char* kLockFileName = "vope.lck";
// A draft kept from a compose that did not reach the up file.
constexpr const char* kSavedTextFileName = "vopetxt.sav";

// environment: the process's strings of the form name=value. Its boxes are
// held until the screen is taken. False, and nothing more done, when another
// run holds the temporary directory.
bool SetupTempDir(Screen& screen, const std::vector<std::string>& environment, Paths& paths);
// Keeps a non-empty draft as vopetxt.sav in the temporary directory (one
// generation); returns whether it was kept.
bool KeepDraft(const Paths& paths);
// The backup name of an up file: its name before the first ".", then ".bak".
std::string BackupName(const std::string& up_file);
// up_dir may fall back to the program directory for the rest of the run.
void PrepareUpFile(Screen& screen, std::string& up_dir, const std::string& program_dir,
                   const std::string& up_file);

}  // namespace vope
