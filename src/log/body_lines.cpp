#include "log/body_lines.h"

#include "base/sjis.h"
#include "log/index.h"
#include "log/templates.h"

namespace vope {

namespace {

// Whether the last byte of a full display line begins a double-byte
// character: the characters are walked from the line's start, which is
// always a character's start (a log line's, or the byte after the last whole
// character of the display line before).
bool EndsInALeadByte(std::string_view line) {
  size_t i = 0;
  while (i + 1 < line.size()) i += IsLeadByte(line[i]) ? 2 : 1;
  return i + 1 == line.size() && IsLeadByte(line[i]);
}

void Append(LineTable& table, uint32_t position) {
  table.position[table.count] = position;
  ++table.count;
}

// A status listing ends at its empty line, which is shown once above the
// lines and twice below them.
void FrameStatusListing(LineTable& table, uint32_t empty_line) {
  const int collected = table.count;
  for (int i = collected; i > 0; --i) table.position[i] = table.position[i - 1];
  table.position[0] = empty_line;
  table.count = collected + 1;
  Append(table, empty_line);
  Append(table, empty_line);
}

}  // namespace

std::string ReadDisplayLine(InFile& log) {
  const int64_t start = log.Tell();
  std::string line;
  if (!log.ReadLine(line, kDisplayLineBytes)) return line;
  if (line.size() < kDisplayLineBytes || line.back() == '\n') return line;
  if (line.back() == '\r') {
    // The LF that did not fit the read.
    const int64_t after = log.Tell();
    if (log.ReadByte() == '\n') {
      line += '\n';
    } else {
      log.Seek(after);
    }
    return line;
  }
  // Only a second byte behind it makes the lead byte a character's start;
  // before a line end it is a stray byte of its own line.
  if (EndsInALeadByte(line)) {
    const int next = log.ReadByte();
    if (next >= 0 && IsTrailByte(static_cast<char>(next))) line.pop_back();
    log.Seek(start + static_cast<int64_t>(line.size()));
  }
  return line;
}

bool HasLineEnd(std::string_view display_line) {
  return !display_line.empty() && display_line.back() == '\n';
}

bool EndsStatusListing(std::string_view line, int kind) {
  return (kind == kMailStatus || kind == kDownloadStatus) && line.substr(0, 2) == "\r\n";
}

bool EndsBody(std::string_view line, int kind) {
  return EndsStatusListing(line, kind) || MatchEndTemplates(line, kind) != 0;
}

void BuildLineTable(InFile& log, int kind, LineTable& table) {
  table.count = 0;
  for (;;) {
    const uint32_t position = static_cast<uint32_t>(log.Tell());
    const std::string line = ReadDisplayLine(log);
    if (line.empty()) break;
    if (EndsStatusListing(line, kind)) {
      FrameStatusListing(table, position);
      break;
    }
    if (MatchEndTemplates(line, kind) != 0) break;
    if (MatchComposeTemplates(line) != 0) continue;
    Append(table, position);
    if (table.count == kMaxBodyLines) break;
  }
}

std::string ReadBodyLine(InFile& log, const LineTable& table, int i) {
  log.Seek(table.position[i]);
  return ReadDisplayLine(log);
}

}  // namespace vope
