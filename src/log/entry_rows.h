// The rows the reader and the list show above an entry's body, one table of
// them by kind: from which of the entry's first lines (or from where else)
// each row comes and how it is drawn. The reader draws them, the text search
// searches them and finds from the same table where they end in the log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "log/index.h"

namespace vope {

struct OpenLog;

// How a row above the body is drawn.
enum class RowStyle {
  kHighlighted,  // from column 0, keywords highlighted
  kCentered,     // centred, keywords highlighted
  kTitle,        // the rule row: underlined, 78 columns wide or as wide as its text
  kUnderlined,   // the rule row: underlined as it stands, without highlighting
  kBlank,        // a row of blanks
};

struct HeaderRow {
  int row;
  RowStyle style;
  std::string text;
};
using HeaderRows = std::vector<HeaderRow>;

// The rows of the reader, or those the list shows above its page (a
// telegram's second and third lines; of the other kinds, the reader's).
enum class RowsFor { kReader, kList };

// The rows above the body of the entry, in the order they are drawn, read
// from its first line on; the log is left at the first line of its body (of
// a telegram, behind the lines it shows). None for a kind outside the table.
HeaderRows ReadHeaderRows(const OpenLog& log, const IndexRecord& record, RowsFor which);
// Where the reader's rows above the body end in the entry's own bytes (its
// first lines, up to the next entry), as far as the bytes tell: npos when
// they do not end there.
size_t HeaderRowsEnd(std::string_view own_bytes, int kind);
// Whether the entry has a body below its rows (a telegram has none).
bool HasBody(int kind);
// The rows that do not come from the entry's own lines: the title of a
// telegram or a status screen (nullptr for other kinds), and the line that
// listed a new-file notice's file area.
const char* FixedRowText(int kind);
std::string FileAreaRow(const OpenLog& log, int area);

}  // namespace vope
