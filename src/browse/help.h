// The help viewer: vopehelp.txt from the program directory, a page of 22 rows
// at a time, each line centred and highlighted.
#pragma once

namespace vope {

constexpr const char* kHelpFileName = "vopehelp.txt";

void ShowHelp();

}  // namespace vope
