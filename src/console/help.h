// The help viewer: vopehelp.txt from the program directory, a page of 22 rows
// at a time, each line centred and highlighted. The list, the reader and the
// file chooser show it.
#pragma once

#include <string>

#include "console/screen.h"

namespace vope {

constexpr const char* kHelpFileName = "vopehelp.txt";

void ShowHelp(Screen& screen, const std::string& program_dir);

}  // namespace vope
