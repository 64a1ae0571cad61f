/*
 * Moves current_entry by reading one header after another in the log, with no index of boards or
 * answers. The seek compares boards and stops at the ends of the list; the thread searches share
 * one walk over board messages and put current_entry back when they fail. Each header read
 * replaces entry_header, so board and number are copied out before a walk begins.
 */
#include "browse/search.h"

#include "console/dialogs.h"

namespace vope {

namespace {

constexpr int kFound = 0;
constexpr int kNotFound = 1;

// Walks from current_entry one entry at a time until wanted() holds for a
// board message; restores current_entry when none does.
template <typename Wanted>
int FindMessage(Browsing& b, int step, Wanted wanted) {
  int32_t& current = b.log.current_entry;
  const int32_t start = current;
  for (;;) {
    current += step;
    if (current < 0 || current >= b.log.counts.entry_count) {
      current = start;
      return kNotFound;
    }
    if (ReadIndexRecord(b.log) == kBoardMessage) {
      ReadHeader(b, MemberLookup::kNone);
      if (wanted(b.log.entry_header)) return kFound;
    }
  }
}

}  // namespace

// With no other board in that direction the first or last entry becomes current, even if it is on
// the same board.
void SeekBoard(Browsing& b, int direction) {
  ShowMessage(b.screen(), "", "☆  シーク中  ☆", "", Wait::kNo);
  ReadHeader(b, MemberLookup::kNone);
  const int board = b.log.entry_header.sec;
  int32_t& current = b.log.current_entry;
  for (;;) {
    current += direction < 0 ? -1 : 1;
    if (current < 0) {
      current = 0;
      return;
    }
    if (current >= b.log.counts.entry_count) {
      current = b.log.counts.entry_count - 1;
      return;
    }
    ReadHeader(b, MemberLookup::kNone);
    if (b.log.entry_header.sec != board) return;
  }
}

int FindAnswered(Browsing& b, int board, int number) {
  return FindMessage(b, -1,
                     [&](const EntryHeader& h) { return h.sec == board && h.num == number; });
}

int FindAnswer(Browsing& b, int board, int number) {
  return FindMessage(b, 1,
                     [&](const EntryHeader& h) { return h.sec == board && h.re_num == number; });
}

int SearchThread(Browsing& b, int direction, int board, int number) {
  ShowMessage(b.screen(), "", "☆  検索中  ☆", "", Wait::kNo);
  int result = kFound;
  if (direction == -1) result = FindAnswered(b, board, number);
  if (direction == 1) result = FindAnswer(b, board, number);
  if (result != kFound) ShowMessage(b.screen(), "", "見つかりませんでした", "", Wait::kForKey);
  return result;
}

void SearchAnsweredMessage(Browsing& b) {
  ReadHeader(b, MemberLookup::kNone);
  SearchThread(b, -1, b.log.entry_header.sec, b.log.entry_header.re_num);
}

// The number stays that of the starting message, so "no" leads to its next answer, not to an
// answer to the answer.
bool FollowAnswers(Browsing& b, const std::function<void()>& redraw) {
  ReadHeader(b, MemberLookup::kNone);
  const int board = b.log.entry_header.sec;
  const int number = b.log.entry_header.num;
  for (;;) {
    const int result = SearchThread(b, 1, board, number);
    // Also needed after a failed search, to clear the not-found box.
    redraw();
    if (result != kFound) return false;
    if (AskYesNo(b.screen(), "これでよろしいですか？", "") == kYes) return true;
  }
}

}  // namespace vope
