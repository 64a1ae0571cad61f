/*
 * Keeps the read and answered marks of one open log in memory, in step with a database. Open
 * fetches a mark for each entry's key, and the entry number then indexes keys and marks alike. A
 * change goes to the store first and to memory only once the store took it, so the unread count
 * follows what was written. The store pointer doubles as the on/off switch: dropping it after a
 * failure makes later calls do nothing or say that marks are off.
 */
#include "marks/read_marks.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "marks/log_keys.h"

namespace vope {

namespace {

void ShowOpenFailure(Screen& screen, const std::string& path, const std::string& reason) {
  ShowMessage(screen, "既読の印を記録できません：" + reason, path, "印を付けずに続けます。",
              Wait::kForKey);
}

void ShowSetAside(Screen& screen, const std::string& set_aside) {
  ShowMessage(screen, "既読の印のファイルが使えなくなっていました。",
              "以前の内容は " + set_aside + " に残しました。", "新しいファイルで続けます。",
              Wait::kForKey);
}

}  // namespace

ReadMarks::ReadMarks(bool wanted, std::string path, std::function<int64_t()> clock)
    : wanted_(wanted), path_(std::move(path)), clock_(std::move(clock)) {}

ReadMarks::~ReadMarks() = default;

void ReadMarks::Open(Screen& screen, const OpenLog& log, const std::string& host) {
  // Cleared before the early returns, so that marks of the previous log can't show on this one.
  ForgetLog();
  host_ = host;
  if (!wanted_) return;
  if (!tried_) {
    // Set before the attempt and never reset: a failed open isn't tried again at the next log.
    tried_ = true;
    MarkStoreOpening opening = MarkStore::Open(path_, clock_());
    if (!opening.set_aside.empty()) ShowSetAside(screen, opening.set_aside);
    if (!opening.store) {
      ShowOpenFailure(screen, path_, opening.failure);
      return;
    }
    store_ = std::move(opening.store);
  }
  if (!store_) return;
  keys_ = EntryKeysOf(log);
  if (!Load(screen)) ShowOpenFailure(screen, path_, failure_);
}

bool ReadMarks::Load(Screen& screen) {
  bool loaded = store_->Lookup(host_, keys_, marks_);
  if (!loaded && store_->damaged()) {
    // The damaged store is released before Renew replaces its file.
    store_.reset();
    MarkStoreOpening opening = MarkStore::Renew(path_, clock_());
    if (!opening.set_aside.empty()) ShowSetAside(screen, opening.set_aside);
    store_ = std::move(opening.store);
    failure_ = opening.failure;
    loaded = store_ && store_->Lookup(host_, keys_, marks_);
  }
  // Copied now because TurnOff destroys the store that holds the reason.
  if (store_ && !loaded) failure_ = store_->failure();
  if (!loaded) {
    TurnOff();
    return false;
  }
  unread_ = 0;
  for (const Mark& m : marks_) unread_ += m.read() ? 0 : 1;
  return true;
}

void ReadMarks::TurnOff() {
  store_.reset();
  ForgetLog();
}

void ReadMarks::ForgetLog() {
  keys_.clear();
  marks_.clear();
  unread_ = 0;
}

Mark ReadMarks::of(int32_t entry) const {
  return Valid(entry) ? marks_[static_cast<size_t>(entry)] : Mark{};
}

bool ReadMarks::Valid(int32_t entry) const {
  return on() && entry >= 0 && static_cast<size_t>(entry) < marks_.size();
}

// The entry must be valid. An unchanged state returns early, which keeps the first read time and
// stops unread_ from being counted twice.
void ReadMarks::SetRead(int32_t entry, bool read, int64_t when) {
  Mark& mark = marks_[static_cast<size_t>(entry)];
  if (mark.read() == read) return;
  unread_ += read ? -1 : 1;
  mark.read_at = read ? when : 0;
}

void ReadMarks::WriteFailed(Screen& screen) {
  // A database found damaged is kept aside and a new one takes the marks from here on.
  if (store_->damaged() && Load(screen)) return;
  // A failed Load has already dropped the store and left its reason in failure_; otherwise the
  // store still has it, so the box must come before TurnOff.
  ShowMessage(screen, "既読の印を記録できませんでした：" + (store_ ? store_->failure() : failure_),
              path_, "ここからは印を付けずに続けます。", Wait::kForKey);
  TurnOff();
}

bool ReadMarks::NoteShown(Screen& screen, int32_t entry) {
  if (!Valid(entry) || of(entry).read()) return false;
  const int64_t now = clock_();
  // Refers into keys_, which WriteFailed may clear, so it isn't used after that call.
  const EntryKey& key = keys_[static_cast<size_t>(entry)];
  if (!store_->SetRead(host_, {&key, 1}, now)) {
    WriteFailed(screen);
    return true;
  }
  SetRead(entry, true, now);
  return false;
}

void ReadMarks::Toggle(Screen& screen, int32_t entry) {
  if (!on()) return ShowMarksOff(screen);
  if (!Valid(entry)) return;
  const EntryKey& key = keys_[static_cast<size_t>(entry)];
  const bool read = !of(entry).read();
  const int64_t now = clock_();
  const bool written =
      read ? store_->SetRead(host_, {&key, 1}, now) : store_->SetUnread(host_, key);
  if (!written) return WriteFailed(screen);
  SetRead(entry, read, now);
}

void ReadMarks::MarkAllRead(Screen& screen) {
  if (!on()) return ShowMarksOff(screen);
  // Only unread keys are sent, so entries already read keep their stored time.
  std::vector<EntryKey> unread;
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (!marks_[i].read()) unread.push_back(keys_[i]);
  }
  const int64_t now = clock_();
  if (!store_->SetRead(host_, unread, now)) return WriteFailed(screen);
  for (size_t i = 0; i < marks_.size(); ++i) SetRead(static_cast<int32_t>(i), true, now);
}

void ReadMarks::NoteAnswered(Screen& screen, int32_t entry) {
  if (!Valid(entry)) return;
  const int64_t now = clock_();
  if (!store_->SetAnswered(host_, keys_[static_cast<size_t>(entry)], now)) {
    return WriteFailed(screen);
  }
  marks_[static_cast<size_t>(entry)].answered_at = now;
}

// The remainder is shifted to stay non-negative: with 10 entries, backward from 3 past unread-free
// 2, 1 and 0 gives raw -1, which is entry 9, wrapped. At k == count the search reaches from
// itself, also reported as wrapped.
std::optional<UnreadFound> ReadMarks::NextUnread(int32_t from, MarksDirection direction) const {
  const int64_t count = static_cast<int64_t>(marks_.size());
  if (!on() || count == 0 || unread_ == 0) return std::nullopt;
  const int64_t step = direction == MarksDirection::kForward ? 1 : -1;
  for (int64_t k = 1; k <= count; ++k) {
    const int64_t raw = from + step * k;
    const int64_t at = ((raw % count) + count) % count;
    if (!marks_[static_cast<size_t>(at)].read()) {
      return UnreadFound{static_cast<int32_t>(at), raw >= count || raw < 0};
    }
  }
  return std::nullopt;
}

std::vector<std::string> MarksPlaces(bool on, const Mark& entry, int32_t unread) {
  if (!on) return {};
  std::string mine = entry.read() ? "[既読" : "[未読";
  if (entry.answered()) mine += " 返信済";
  return {mine + "]", Format("未読 %d", unread)};
}

void MarkAnswered(std::string& row, const Mark& mark) {
  // Rows of nine bytes or fewer have no such column and stay as they are.
  if (mark.answered() && row.size() > kAnsweredColumn && row[kAnsweredColumn] == ' ') {
    row[kAnsweredColumn] = 'r';
  }
}

void ShowMarksOff(Screen& screen) {
  ShowMessage(screen, "", "既読の印は使われていません。", "", Wait::kForKey);
}

}  // namespace vope
