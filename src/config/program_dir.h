// The program directory of vope.cfg and the resource files: chosen from the
// environment and the executable's place; a user's own one is made on its
// first run from the files shipped with the program.
#pragma once

#include <string>
#include <vector>

#include "console/screen.h"

namespace vope {

constexpr const char* kConfigFileName = "vope.cfg";

// What the host says of the places a program directory can be.
struct ProgramDirPlaces {
  std::string vope_dir;                // $VOPE_DIR; empty when unset
  std::string executable_dir;          // the executable's directory, ending in the separator
  bool executable_dir_usable = false;  // it holds vope.cfg and can be written to
  std::string config_home;             // $XDG_CONFIG_HOME; empty when unset
  std::string home;                    // $HOME; empty when unset
};

enum class ProgramDirKind {
  kVopeDir,        // named by $VOPE_DIR
  kExecutableDir,  // the executable's own (the DOS layout, make install)
  kUserConfig,     // the user's, in $XDG_CONFIG_HOME or ~/.config
};

struct ProgramDirChoice {
  std::string dir;  // ending in the separator
  ProgramDirKind kind = ProgramDirKind::kExecutableDir;
};

// In this order: $VOPE_DIR when set; the executable's directory when it holds
// vope.cfg and can be written to; $XDG_CONFIG_HOME/vope, or ~/.config/vope;
// without a home at all, the executable's directory.
ProgramDirChoice ChooseProgramDir(const ProgramDirPlaces& places);
// The places as the host has them: the executable, the environment strings.
ProgramDirPlaces HostProgramDirPlaces(const char* argv0,
                                      const std::vector<std::string>& environment);
// Where the files shipped with the program lie: the executable's directory
// when it holds vope.cfg, else share/vope beside the directory it is in (a
// system install: /usr/bin/vope, /usr/share/vope); empty when neither does.
std::string ShippedFilesDir(const std::string& executable_dir);
// The program directory of the run. The user's own one without vope.cfg is
// made from the shipped files that are not there yet, and a box, held until
// the screen is taken, says where it is and what to edit first.
std::string PrepareProgramDir(Screen& screen, const ProgramDirPlaces& places);

}  // namespace vope
