// The line templates by which the host's screens are recognised in a log, the
// lists they form, and their matchers. A "?" in a template stands for any one
// byte of the line; a template matches every line that begins with it.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace vope {

// 0 when the line begins with the template, 1 otherwise.
int MatchTemplate(std::string_view line, std::string_view pattern);

// Each returns the number (from 1) of the first template of its list that the
// line matches, or 0.
int MatchEntryTemplates(std::string_view line);
int MatchEndTemplates(std::string_view line, int kind);
int MatchComposeTemplates(std::string_view line);
int MatchBoardSearchTemplates(std::string_view line);
int MatchFileSearchTemplates(std::string_view line);
int MatchFileSinceTemplates(std::string_view line);
int MatchReadSinceTemplates(std::string_view line);
int MatchPromptTemplate(std::string_view line);

// The fixed bytes by which a line can begin to match one of the lists that the
// scan tries (entry, search start, prompt and result line templates): a cheap
// first test, since most lines of a log match none of them.
struct ScanFilter {
  static constexpr size_t kMaxLaterBytes = 4;
  std::array<bool, 256> first_byte{};
  // (position, byte) for the templates that begin with "?".
  std::array<std::pair<size_t, char>, kMaxLaterBytes> later_byte{};
  size_t later_count = 0;
};
const ScanFilter& TheScanFilter();

inline bool MayMatchScanTemplates(std::string_view line) {
  static const ScanFilter& filter = TheScanFilter();
  if (line.empty()) return false;
  if (filter.first_byte[static_cast<unsigned char>(line[0])]) return true;
  for (size_t i = 0; i < filter.later_count; ++i) {
    const auto [pos, byte] = filter.later_byte[i];
    if (pos < line.size() && line[pos] == byte) return true;
  }
  return false;
}

// Entry template numbers.
enum EntryTemplate : int {
  kMessageLine = 1,
  kMailLine = 2,
  kTelegramBellLine = 3,
  kTelegramLine = 4,
  kNewFileLine = 5,
  kOneLineBoardLine = 6,
  kMailStatusLine = 7,
  kDownloadStatusLine = 8,
  kAccessLogLine = 9,
  kTelegramBlankLine = 10,
};

}  // namespace vope
