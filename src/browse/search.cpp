#include "browse/search.h"

#include "console/dialogs.h"
#include "log/entry_header.h"
#include "log/index.h"

namespace vope {

namespace {

// Walks from current_entry one entry at a time until wanted() holds for a
// board message; restores current_entry when none does.
template <typename Wanted>
int FindMessage(int step, Wanted wanted) {
  const int32_t start = current_entry;
  for (;;) {
    current_entry += step;
    if (current_entry < 0 || current_entry >= entry_count) {
      current_entry = start;
      return 1;
    }
    if (ReadIndexRecord() == kBoardMessage) {
      ReadEntryHeader(0);
      if (wanted()) return 0;
    }
  }
}

}  // namespace

void SeekBoard(int direction) {
  ShowMessage("", "☆  シーク中  ☆", "", false);
  ReadEntryHeader(0);
  const int board = entry_header.sec;
  for (;;) {
    current_entry += direction < 0 ? -1 : 1;
    if (current_entry < 0) {
      current_entry = 0;
      return;
    }
    if (current_entry >= entry_count) {
      current_entry = entry_count - 1;
      return;
    }
    ReadEntryHeader(0);
    if (entry_header.sec != board) return;
  }
}

int FindAnswered(int board, int number) {
  return FindMessage(-1, [&] { return entry_header.sec == board && entry_header.num == number; });
}

int FindAnswer(int board, int number) {
  return FindMessage(1, [&] { return entry_header.sec == board && entry_header.re_num == number; });
}

int SearchThread(int direction, int board, int number) {
  ShowMessage("", "☆  検索中  ☆", "", false);
  int result = 0;
  if (direction == -1) result = FindAnswered(board, number);
  if (direction == 1) result = FindAnswer(board, number);
  if (result != 0) ShowMessage("", "見つかりませんでした", "", true);
  return result;
}

void SearchAnsweredMessage() {
  ReadEntryHeader(0);
  SearchThread(-1, entry_header.sec, entry_header.re_num);
}

bool FollowAnswers(const std::function<void()>& redraw) {
  ReadEntryHeader(0);
  const int board = entry_header.sec;
  const int number = entry_header.num;
  for (;;) {
    const int result = SearchThread(1, board, number);
    redraw();
    if (result != 0) return false;
    if (AskYesNo("これでよろしいですか？", "") == 0) return true;
  }
}

}  // namespace vope
