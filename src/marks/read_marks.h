// The read marks of a run: the database, opened when the first log is (never
// with read_marks = 0), and the marks of the open log's entries, which every
// action writes through to the database. A database that fails turns the marks
// off for the run with a box; nothing here touches the user's writing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "log/open_log.h"
#include "marks/entry_key.h"
#include "marks/mark_store.h"

namespace vope {

// The file of the marks, in the program directory.
constexpr const char* kMarksFileName = "vope.db";

enum class MarksDirection { kForward, kBackward };

struct UnreadFound {
  int32_t entry = 0;
  bool wrapped = false;  // found after going round the log's end
};

class ReadMarks {
 public:
  // wanted: read_marks is not 0; path: the database's; clock: seconds since 1970.
  ReadMarks(bool wanted, std::string path, std::function<int64_t()> clock);
  ~ReadMarks();

  // Opens the database if this is the run's first log, and reads the marks of
  // the log's entries; the host is that of the log's bbs row.
  void Open(Screen& screen, const OpenLog& log, const std::string& host);
  // Whether marks are kept for the open log.
  bool on() const { return store_ != nullptr; }
  // Whether the program was asked to keep marks (read_marks is not 0).
  bool wanted() const { return wanted_; }
  int32_t unread() const { return unread_; }
  // The entry's marks; none when marks are off.
  Mark of(int32_t entry) const;

  // Each a transaction of the database; a failure shows its box and turns
  // the marks off. The reader showed the entry; true when a box was shown
  // over it.
  bool NoteShown(Screen& screen, int32_t entry);
  // K: read becomes unread, unread read.
  void Toggle(Screen& screen, int32_t entry);
  // G, once asked: every entry of the log read.
  void MarkAllRead(Screen& screen);
  // A piece written on the entry went into the up file.
  void NoteAnswered(Screen& screen, int32_t entry);
  // The first unread entry after (before) from, going round the log once;
  // from itself comes last.
  std::optional<UnreadFound> NextUnread(int32_t from, MarksDirection direction) const;

 private:
  bool Valid(int32_t entry) const;
  // Reads the marks of the keys; a database found damaged is kept aside and
  // a new one opened. False, with the marks off, when there are none to read.
  bool Load(Screen& screen);
  void TurnOff();
  // No keys and no marks: those of no log.
  void ForgetLog();
  void SetRead(int32_t entry, bool read, int64_t when);
  // After a failed write: the box, and marks off for the rest of the run.
  void WriteFailed(Screen& screen);

  bool wanted_;
  std::string path_;
  std::function<int64_t()> clock_;
  bool tried_ = false;  // the database was opened, or failed to
  std::unique_ptr<MarkStore> store_;
  std::string host_;
  std::vector<EntryKey> keys_;
  std::vector<Mark> marks_;
  int32_t unread_ = 0;
  std::string failure_;  // why the database could not be opened again
};

// What K, G, Tab and Shift-Tab say when marks are off.
void ShowMarksOff(Screen& screen);

// The status line's places of the marks: the entry's ("[既読]", "[未読 返信済]")
// and the log's unread count ("未読 35"); none when marks are off.
std::vector<std::string> MarksPlaces(bool on, const Mark& entry, int32_t unread);
// The column of the list's rows that shows "r" for an answered entry: blank in
// the rows of board messages, mails and new-file notices.
constexpr size_t kAnsweredColumn = 9;
// The row's text with the answered mark, where its column is blank.
void MarkAnswered(std::string& row, const Mark& mark);

}  // namespace vope
