#include "log/body_lines.h"

#include "base/sjis.h"
#include "log/index.h"
#include "log/templates.h"

namespace vope {

namespace {

// Where a character split by the 80-byte reads leaves its second half: the
// walk goes on from one piece of a long line to the next. A lead byte at a
// piece's end is a split character only when the next piece begins with a
// valid second byte; before a line end it is a stray byte of its own.
class SplitTracker {
 public:
  // Returns whether the piece starts with a second half; then notes the piece.
  bool Next(const std::string& piece) {
    const bool split = carry_ && !piece.empty() && IsTrailByte(piece[0]);
    size_t i = split ? 1 : 0;
    bool lead_at_end = false;
    while (i < piece.size()) {
      if (IsLeadByte(piece[i]) && i + 1 == piece.size()) {
        lead_at_end = true;
        break;
      }
      i += IsLeadByte(piece[i]) ? 2 : 1;
    }
    const bool continued =
        piece.size() == kBodyLineRead && piece.back() != '\r' && piece.back() != '\n';
    carry_ = continued && lead_at_end;
    return split;
  }

 private:
  bool carry_ = false;
};

void Append(LineTable& table, uint32_t position, bool split) {
  table.position[table.count] = position;
  table.split_start[table.count] = split;
  ++table.count;
}

// A status listing ends at its empty line, which is shown once above the
// lines and twice below them.
void FrameStatusListing(LineTable& table, uint32_t empty_line) {
  const int collected = table.count;
  for (int i = collected; i > 0; --i) {
    table.position[i] = table.position[i - 1];
    table.split_start[i] = table.split_start[i - 1];
  }
  table.position[0] = empty_line;
  table.split_start[0] = false;
  table.count = collected + 1;
  Append(table, empty_line, false);
  Append(table, empty_line, false);
}

}  // namespace

void BuildLineTable(InFile& log, int kind, LineTable& table) {
  table.count = 0;
  SplitTracker splits;
  std::string line;
  for (;;) {
    const uint32_t position = static_cast<uint32_t>(log.Tell());
    if (!log.ReadLine(line, kBodyLineRead)) break;
    const bool split = splits.Next(line);
    if ((kind == kMailStatus || kind == kDownloadStatus) && line.compare(0, 2, "\r\n") == 0) {
      FrameStatusListing(table, position);
      break;
    }
    if (line.size() == kBodyLineRead && line.back() == '\r') log.ReadByte();
    if (MatchEndTemplates(line, kind) != 0) break;
    if (MatchComposeTemplates(line) != 0) continue;
    Append(table, position, split);
    if (table.count == kMaxBodyLines) break;
  }
}

std::string ReadBodyLine(InFile& log, const LineTable& table, int i) {
  log.Seek(table.position[i]);
  std::string line;
  log.ReadLine(line, kBodyLineRead);
  if (line.size() == kBodyLineRead && line.back() == '\r') {
    const int lf = log.ReadByte();
    if (lf >= 0) line += static_cast<char>(lf);
  }
  if (table.split_start[i] && !line.empty()) line[0] = ' ';
  return line;
}

}  // namespace vope
