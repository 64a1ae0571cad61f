#include "browse/search.h"

#include <algorithm>

#include "console/dialogs.h"

namespace vope {

namespace {

int Step(Toward direction) {
  return direction == Toward::kBack ? -1 : 1;
}

// Walks from current_entry one entry at a time until wanted() holds for a
// board message's header, and stands there; current_entry stays when none does.
template <typename Wanted>
bool FindMessage(Browsing& b, Toward direction, Wanted wanted) {
  for (int32_t e = b.log.current_entry + Step(direction); e >= 0 && e < b.log.counts.entry_count;
       e += Step(direction)) {
    if (ReadIndexRecordAt(b.log, e).kind != kBoardMessage) continue;
    if (wanted(HeaderOf(b, e))) {
      b.log.current_entry = e;
      return true;
    }
  }
  return false;
}

// The board of the entry: its own, or of a kind that names none, the board
// of the nearest entry before it that names one (0 when none does).
int BoardOf(const Browsing& b, int32_t entry) {
  for (int32_t e = entry; e >= 0; --e) {
    if (NamesItsBoard(ReadIndexRecordAt(b.log, e).kind)) return HeaderOf(b, e).sec;
  }
  return 0;
}

}  // namespace

void SeekBoard(Browsing& b, Toward direction) {
  ShowMessage(b.screen(), "", "☆  シーク中  ☆", "", Wait::kNo);
  const int32_t last = b.log.counts.entry_count - 1;
  const int board = BoardOf(b, b.log.current_entry);
  int32_t& current = b.log.current_entry;
  for (;;) {
    current += Step(direction);
    if (current < 0 || current > last) {
      current = std::clamp(current, 0, last);
      return;
    }
    // An entry that names no board is of the board the seek passes through.
    if (NamesItsBoard(ReadIndexRecordAt(b.log, current).kind) &&
        HeaderOf(b, current).sec != board) {
      return;
    }
  }
}

bool SearchThread(Browsing& b, Toward direction, int board, int number) {
  ShowMessage(b.screen(), "", "☆  検索中  ☆", "", Wait::kNo);
  const bool found =
      direction == Toward::kBack
          ? FindMessage(b, direction,
                        [&](const EntryHeader& h) { return h.sec == board && h.num == number; })
          : FindMessage(b, direction,
                        [&](const EntryHeader& h) { return h.sec == board && h.re_num == number; });
  if (!found) ShowMessage(b.screen(), "", "見つかりませんでした", "", Wait::kForKey);
  return found;
}

void SearchAnsweredMessage(Browsing& b) {
  const EntryHeader& h = Current(b).header;
  SearchThread(b, Toward::kBack, h.sec, h.re_num);
}

bool FollowAnswers(Browsing& b, const std::function<void()>& redraw) {
  const EntryHeader h = Current(b).header;
  for (;;) {
    const bool found = SearchThread(b, Toward::kForward, h.sec, h.num);
    redraw();
    if (!found) return false;
    if (AskYesNo(b.screen(), "これでよろしいですか？", "") == Answer::kYes) return true;
  }
}

}  // namespace vope
