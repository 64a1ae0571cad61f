// Macro template expansion: template text is copied and each macro variable,
// a name between two "%", is replaced with a value of the current entry, the
// clock or the settings. One entry of the header or footer file is chosen in
// turn or shuffled, alone or paired; the time message fits the present time;
// the keyword count runs over the current entry's unquoted lines.
#pragma once

#include <string>

#include "platform/files.h"
#include "write/writing.h"

namespace vope {

enum class MacroPart {
  kHeader,    // one entry of the header file
  kBody,      // the user's text (copied), or the one-line title template of a move reply
  kFooter,    // one entry of the footer file
  kTemplate,  // a whole up-file template
};

constexpr const char* kMessageMacro = "mes";

// Expands the template onto out, whose line ends are newlines. Stops early (a
// box tells) when the template ends inside a macro name; ends the program when
// the chosen header or footer entry is not in the file, or the message file
// that mes inserts is missing.
void WriteMacro(Writing& w, std::string& out, TextInFile& in, MacroPart part);
// The entry of the header (kHeader) or footer (kFooter) file to use now, or
// -1 when the list has no entry.
int PickHeaderFooter(Writing& w, MacroPart part);
// The keyword hits in the current entry's lines that do not begin with a
// configured quote mark, by the keywords of the hit-count file.
int CountKeywordHits(Writing& w);
// The first time message row that fits the time and its weekday, or nothing.
void WriteTimeMessage(const Settings& settings, const LocalTime& now, std::string& out);

}  // namespace vope
