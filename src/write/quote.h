// Quoting: the current entry's text, display line by display line as the
// reader shows it, behind the first quote mark, as the start of a reply.
#pragma once

#include <string>

#include "write/writing.h"

namespace vope {

// Appends the entry's quoted lines, each with CR LF, to out.
void QuoteEntry(Writing& w, const CurrentEntry& entry, std::string& out);

}  // namespace vope
