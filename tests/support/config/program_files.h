// The standard program files of a test: a vope.cfg for an xterm-compatible
// terminal, a keyword file, a header, a footer and a template of each kind, and
// templates that show the fields each step saw.
#pragma once

#include <string>

#include "config/settings.h"

namespace vope::testing {

// The escape strings of TerminalScreenOptions as settings.
void UseTerminalEscapes(Settings& s);
// A vope.cfg with those strings, an editor, a keyword file and a default bbs row.
std::string StandardConfig();
// Writes that vope.cfg and the keyword, header, footer and template files into
// the directory (whose path ends in the separator).
void WriteStandardProgramFiles(const std::string& dir);
// Header, footer and template files that show which fields each step of a
// build saw, written into the directory (whose path ends in the separator).
void WriteFieldTemplates(const std::string& dir);
// The line before a text kept at that time because its piece was not added.
constexpr const char* kNotAddedHeading =
    "---- 1996/07/13 21:05 アップファイルに追加できなかったテキスト ----\r\n";

}  // namespace vope::testing
