// The body lines of an entry as the reader lays them out: LineTable, the log
// positions of its display lines, built from the entry's first body line to
// the line that ends its text; and the reading of one display line. The
// reader, quoting and the keyword count all use them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace vope {

constexpr int kMaxBodyLines = 1000;
// A status listing adds its empty line above and twice below the lines collected.
constexpr int kLineTableCapacity = kMaxBodyLines + 3;
// A display line fills at most one row of 80 columns.
constexpr size_t kDisplayLineBytes = 80;

struct LineTable {
  std::array<uint32_t, kLineTableCapacity> position{};
  int count = 0;
};

// The display line at the log's position, the log left behind it: a log line
// up to and including its line end when it fits in 80 bytes (a CR as the 80th
// byte takes its LF along); a longer one gives its first 80 bytes, or 79 when
// the 80th and 81st are a double-byte character, which then begins the next
// display line. Empty at the end of the log.
std::string ReadDisplayLine(InFile& log);
// Whether the display line holds its line end; if not, its log line goes on
// in the next display line (or the log ends).
bool HasLineEnd(std::string_view display_line);
// Whether the display line is the empty line that ends a status listing of
// the kind (a mail or download status).
bool EndsStatusListing(std::string_view line, int kind);
// Whether the display line ends the body of an entry of the kind, as the
// table is built: a status listing's end, or a line of an end template.
bool EndsBody(std::string_view line, int kind);
// Builds the table of an entry of the kind from the log's position on.
void BuildLineTable(InFile& log, int kind, LineTable& table);
// Display line i of the table, as it is shown.
std::string ReadBodyLine(InFile& log, const LineTable& table, int i);

}  // namespace vope
