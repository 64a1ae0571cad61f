// Reading vope.cfg into Settings: the key table, how each value is taken apart
// and checked, the plain console messages of the fatal checks and the three
// warning boxes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "console/screen.h"
#include "platform/files.h"

namespace vope {

// Reads the open vope.cfg to its end into the settings; ends the program on a
// fatal value. The warning boxes are held until the screen is taken. Without
// an editor, or with an empty one, the environment's VISUAL, then EDITOR
// (strings of the form name=value) gives it.
void ReadConfig(InFile& file, Settings& settings, Screen& screen,
                const std::vector<std::string>& environment);
// Replaces the file mask list by the masks of the text, separated by ",".
void ParseMasks(std::string_view text, std::vector<std::string>& masks);

}  // namespace vope
