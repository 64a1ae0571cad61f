// The message reader: an entry's header rows, then its body page by page, read
// line by line from the log through the LineTable of body-line positions, with
// scrolling by line insert and delete, and the reader's commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vope {

constexpr int kMaxBodyLines = 1000;
// A status listing adds its empty line above and twice below the lines collected.
constexpr int kLineTableCapacity = kMaxBodyLines + 3;
// A body line is what one read of at most 80 bytes gives.
constexpr size_t kBodyLineRead = 80;
constexpr const char* kEndMarker = "End of Message.";

// page_state flags.
constexpr int kEndMarkerShown = 1;
constexpr int kFirstLineShown = 2;

struct BodyLines {
  std::array<uint32_t, kLineTableCapacity> position{};
  // The line begins with the second half of a character split by the 80-byte read.
  std::array<bool, kLineTableCapacity> split_start{};
  int count = 0;
};

extern BodyLines LineTable;
extern int top_line;
extern int page_state;

// The reader's results.
constexpr int kReaderToList = 2;
constexpr int kReaderQuit = 3;
constexpr int kReaderToChooser = 4;

int RunReader();
int ShowEntry();
void ShowEntryHeader();
void ShowFirstPage();
void ScrollBody(int step);
void ShowTelegram();
// Body line i as it is shown: with its CR LF when the LF did not fit the read,
// and a blank for a first byte that is the second half of a split character.
std::string ReadBodyLine(int i);

}  // namespace vope
