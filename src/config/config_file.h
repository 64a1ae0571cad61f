// Reading vope.cfg into Settings: the key table, how each value is taken apart
// and checked, the plain console messages of the fatal checks and the three
// warning boxes.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace vope {

// Reads the open vope.cfg to its end; ends the program on a fatal value.
void ReadConfig(InFile& file);
// Replaces the file mask list by the masks of the text, separated by ",".
void ParseMasks(std::string_view text);

}  // namespace vope
