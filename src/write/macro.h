// Macro template expansion: template text is copied and each macro variable,
// a name between two "%", is replaced with a field of the piece being built,
// a value of the clock or of the settings. One entry of the header or footer
// file is chosen in turn or shuffled, alone or paired; the time message fits
// the present time; the keyword count runs over the entry's unquoted lines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/header_footer.h"
#include "config/session.h"
#include "platform/files.h"
#include "write/write_state.h"
#include "write/writing.h"

namespace vope {

enum class MacroPart {
  kHeader,    // one entry of the header file
  kBody,      // the user's text (copied), or the one-line title template of a move reply
  kFooter,    // one entry of the footer file
  kTemplate,  // a whole up-file template
};

constexpr const char* kMessageMacro = "mes";

// The keyword hits that you_level and you_cnt print, counted once for a
// piece: over the entry's lines that do not begin with a quote mark, taken
// with the piece's fields, by the hit-count file, which is read the first
// time a stage of the piece prints them.
struct KeywordHits {
  std::vector<std::string> lines;
  std::optional<int> count;
};

// The fields a piece prints, taken from the entry's header when the piece is
// built; a stage that prints other values gets a copy with those.
struct MacroFields {
  int kind = 0;  // the kind of the entry the piece is about
  int16_t sec = 0;
  int16_t num = 0;
  std::string id;
  std::string handle;
  std::string title;
  std::string keisyo;
  std::string brd_name;
  std::shared_ptr<KeywordHits> hits;  // the same for every copy
};

// What an expansion takes of the run beside the fields: the settings, the
// screen for its boxes and the message file that mes inserts; the clock, the
// random generator and the header and footer positions; the log's header and
// footer lists.
struct RunValues {
  const Session& session;
  Screen& screen;
  WriteState& state;
  HeaderFooterLists& lists;
};

RunValues RunValuesOf(Writing& w);
// The fields of a piece about the entry: those of the header given (as the
// flow read it), the entry's kind, and its unquoted lines.
MacroFields FieldsOf(Writing& w, const CurrentEntry& entry, const EntryHeader& header);

// Expands the template onto out, whose line ends are newlines. Stops early (a
// box tells) when the template ends inside a macro name; ends the program when
// the chosen header or footer entry is not in the file, or the message file
// that mes inserts is missing.
void WriteMacro(RunValues& run, const MacroFields& fields, std::string& out, TextInFile& in,
                MacroPart part);
// The entry of the header (kHeader) or footer (kFooter) file to use now, or
// -1 when the list has no entry.
int PickHeaderFooter(RunValues& run, MacroPart part);
// The keyword hits in the lines, by the keywords of the hit-count file, or by
// those in use when it cannot be read.
int CountKeywordHits(const Session& session, Screen& screen, const std::vector<std::string>& lines);
// The first time message row that fits the time and its weekday, or nothing.
void WriteTimeMessage(const Settings& settings, const LocalTime& now, std::string& out);

}  // namespace vope
