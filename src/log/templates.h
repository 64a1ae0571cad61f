// The line templates by which the host's screens are recognised in a log, the
// lists they form, and their matchers. A "?" in a template stands for any one
// byte of the line; a template matches every line that begins with it.
#pragma once

#include <string_view>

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

// A cheap first test for the scan: false when the line can match none of the
// lists the scan tries (entry, search start, prompt and result line templates).
bool MayMatchScanTemplates(std::string_view line);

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
