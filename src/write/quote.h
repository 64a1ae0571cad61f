// Quoting: the current entry's text, display line by display line as the
// reader lays it out, behind the first quote mark, as the start of a reply.
// A character that the 80-byte layout cuts in two is moved whole to the next
// quoted line.
#pragma once

#include <string>

#include "write/writing.h"

namespace vope {

// Appends the quoted lines, each with CR LF, to out.
void QuoteEntry(Writing& w, std::string& out);

}  // namespace vope
