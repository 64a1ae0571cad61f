#include "browse/entry_list.h"

#include <algorithm>
#include <array>

#include "base/text_utils.h"
#include "browse/browse_commands.h"
#include "browse/reader.h"
#include "browse/text_search.h"
#include "console/command_loop.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "console/keys.h"
#include "console/scrolling_list.h"
#include "console/status_line.h"
#include "log/host_layout.h"

namespace vope {

namespace {

constexpr size_t kListLineRead = 82;
constexpr size_t kListTitleLimit = 53;
constexpr size_t kDescriptionLimit = 53;
constexpr int kHandleWidth = 16;
constexpr int kFileNameWidth = 12;

// The rest of the entry's third line behind its label, as the log has it.
std::string TitleTextFromLog(const OpenLog& log, int32_t entry) {
  ReadIndexRecordAt(log, entry);
  std::string line;
  log.log->ReadLine(line, kListLineRead);
  log.log->ReadLine(line, kListLineRead);
  log.log->Read(host::kTitleLabelBytes);
  log.log->ReadLine(line, kListLineRead);
  CutAtLineEnd(line);
  CutToLimit(line, kListTitleLimit);
  return line;
}

// A new-file notice's description from its column on; a character cut by
// the limit leaves a blank.
std::string DescriptionFromLog(const OpenLog& log, int32_t entry) {
  ReadIndexRecordAt(log, entry);
  log.log->Read(host::kDescriptionOffset);
  std::string text;
  log.log->ReadLine(text, kDescriptionLimit);
  CutAtLineEnd(text);
  std::string whole = text;
  CutToLimit(whole, kDescriptionLimit - 1);
  if (text.size() == kDescriptionLimit && whole.size() == kDescriptionLimit - 1 &&
      IsLeadByte(text.back())) {
    text.back() = ' ';
  }
  return text;
}

std::string PaddedHandle(const EntryHeader& h) {
  return Format("%-*s", kHandleWidth, h.handle.c_str());
}

// An entry's row: its text with the answered mark, in unread_color while it
// is unread.
void PrintListLine(Browsing& b, const std::string& line, int kind, int32_t entry) {
  if (kind < kBoardMessage || kind > kAccessLog) return;
  Screen& screen = b.screen();
  const Mark mark = b.marks.of(entry);
  std::string row = line;
  MarkAnswered(row, mark);
  const std::string& unread_color = screen.options().unread_color;
  const bool unread = b.marks.on() && !mark.read() && !unread_color.empty();
  if (unread) SendEscape(screen, unread_color);
  PrintPadded(screen, row);
  if (unread) SendEscape(screen, screen.options().default_color);
}

// The lines of the entries the list drew lately, each read from the log once:
// the log does not change while the list shows it.
class ListLineCache {
 public:
  // The entry's line; kind receives its kind.
  const std::string& Text(const Browsing& b, int32_t entry, int& kind) {
    Line& line = lines_[static_cast<size_t>(entry) % kLines];
    if (line.entry != entry) {
      line.text = ListLineText(b, entry, line.kind);
      line.entry = entry;
    }
    kind = line.kind;
    return line.text;
  }
  void Draw(Browsing& b, int32_t entry) {
    int kind = 0;
    const std::string& text = Text(b, entry, kind);
    PrintListLine(b, text, kind, entry);
  }

 private:
  // More than a page of the tallest screen a list is likely to have.
  static constexpr size_t kLines = 128;
  struct Line {
    int32_t entry = -1;
    int kind = 0;
    std::string text;
  };
  std::array<Line, kLines> lines_;
};

// The entries of the index as a scrolling list, current_entry on the row; its
// rows are drawn from the cache when there is one.
ScrollingList ListOf(Browsing& b, int row, ListLineCache* cache = nullptr) {
  ScrollingList list{b.screen(), b.log.current_entry, b.log.counts.entry_count,
                     [&b, cache](int32_t entry) {
                       if (cache != nullptr) {
                         cache->Draw(b, entry);
                       } else {
                         DrawListLine(b, entry);
                       }
                     }};
  list.row = row;
  return list;
}

void DrawPageWith(Browsing& b, int row, ListLineCache* cache) {
  PrepareScreen(b.screen(), PrepareMode::kStandard);
  DrawListRows(ListOf(b, row, cache));
}

}  // namespace

std::string ListLineText(const Browsing& b, int32_t entry, int& kind) {
  const OpenLog& log = b.log;
  kind = ReadIndexRecordAt(log, entry).kind;
  switch (kind) {
    case kBoardMessage: {
      const EntryHeader h = HeaderOf(b, entry);
      return Format("M%03d %04d %s ", h.sec, h.num, PaddedHandle(h).c_str()) +
             TitleTextFromLog(log, entry);
    }
    case kPrivateMail: {
      const EntryHeader h = HeaderOf(b, entry);
      return Format("メール    %s ", PaddedHandle(h).c_str()) + TitleTextFromLog(log, entry);
    }
    case kTelegram:
      return "電報";
    case kNewFileNotice: {
      const EntryHeader h = HeaderOf(b, entry);
      const int fill = std::max(0, kFileNameWidth - static_cast<int>(h.title.size()));
      return Format("F%03d  %03d %s%*s     ", h.sec, h.num, h.title.c_str(), fill, "") +
             DescriptionFromLog(log, entry);
    }
    case kOneLineBoard: {
      std::string line = log.log->Read(host::kResultLineBytes);
      CutAtLastBlank(line);
      return Format("M%03d １行ボード            ",
                    static_cast<int>(DecimalValue(line.substr(0, host::kAreaNumberBytes)))) +
             CopyFrom(line, host::kAreaNameOffset);
    }
    case kMailStatus:
      return "メール送付状況";
    case kDownloadStatus:
      return "ファイルダウン状況";
    case kAccessLog:
      return "アクセスログリスト";
    default:
      return std::string();
  }
}

int DrawListLine(Browsing& b, int32_t entry) {
  int kind = 0;
  const std::string line = ListLineText(b, entry, kind);
  PrintListLine(b, line, kind, entry);
  return kind;
}

void DrawListPage(Browsing& b, int row) {
  DrawPageWith(b, row, nullptr);
}

StatusLine ListStatus(const Browsing& b) {
  return EntryPlace(b);
}

namespace {

// The current entry's rows above the page and its line highlighted on the row.
void ShowCurrentLineWith(Browsing& b, int row, ListLineCache* cache) {
  Screen& screen = b.screen();
  const CurrentEntry& entry = Current(b);
  ShowEntryHeader(b, entry.list_rows);
  MoveCursor(screen, 0, row);
  MarkSelection(screen);
  if (cache != nullptr) {
    cache->Draw(b, entry.number);
  } else {
    DrawListLine(b, entry.number);
  }
  SendEscape(screen, screen.options().default_color);
}

}  // namespace

void ShowCurrentLine(Browsing& b, int row) {
  ShowCurrentLineWith(b, row, nullptr);
}

namespace {

// The list as its commands move it: the entries of the index, current_entry
// highlighted.
struct ListState {
  explicit ListState(Browsing& browsing)
      : b(browsing), list(ListOf(browsing, kFirstBodyRow, &lines)) {}
  ListState(const ListState&) = delete;
  ListState& operator=(const ListState&) = delete;

  Browsing& b;
  ListLineCache lines;  // before list, whose rows it draws
  ScrollingList list;
};

// The reader's way back to the list redraws it.
ScreenResult OpenReader(ListState& s) {
  const ScreenResult result = RunReader(s.b);
  return result == ScreenResult::kBack ? ScreenResult::kRedraw : result;
}

ScreenResult ToChooser(ListState&) {
  return ScreenResult::kToChooser;
}

// The text search from the entry after (before) the current one: the cursor
// goes to the entry found, on the page shown when it is there; the reader
// opened on it shows the match.
// The cursor goes to the entry, on the page shown when it is there; the title
// bar says a way round the log's end.
void GoTo(ListState& s, int32_t entry, const char* wrap_notice) {
  Browsing& b = s.b;
  int& row = s.list.row;
  const int32_t first_shown = b.log.current_entry - (row - kFirstBodyRow);
  const int32_t last_shown = first_shown + b.screen().options().PageRows() - 1;
  if (entry >= first_shown && entry <= last_shown) {
    row = kFirstBodyRow + (entry - first_shown);
  } else {
    row = std::min(row, kFirstBodyRow + entry);
  }
  b.log.current_entry = entry;
  DrawPageWith(b, row, &s.lines);
  ShowCurrentLineWith(b, row, &s.lines);
  if (wrap_notice != nullptr) DrawTitleNotice(b.screen(), wrap_notice);
}

ScreenResult SearchText(ListState& s, SearchDirection direction) {
  Browsing& b = s.b;
  const std::optional<TextMatch> found =
      SearchFromPrompt(b, direction, SearchStart::After(b.log.current_entry));
  if (!found) return ScreenResult::kRedraw;
  b.page.match = found->Shown();
  GoTo(s, found->entry, found->wrapped ? WrapNotice(direction) : nullptr);
  return ScreenResult::kStay;
}

// Tab and Shift-Tab: the cursor to the next unread entry.
ScreenResult GoToUnread(ListState& s, MarksDirection direction) {
  const std::optional<UnreadFound> found = FindUnread(s.b, direction);
  if (!found) return ScreenResult::kRedraw;
  GoTo(s, found->entry, found->wrapped ? UnreadWrapNotice(direction) : nullptr);
  return ScreenResult::kStay;
}

ScreenResult SearchForward(ListState& s) {
  return SearchText(s, SearchDirection::kForward);
}

ScreenResult SearchBack(ListState& s) {
  return SearchText(s, SearchDirection::kBackward);
}

// The list's own commands; it moves as a scrolling list does, and the
// commands it shares with the reader are in browse_commands.
const CommandRow<ListState> kListCommands[] = {
    {CmdEnter, OpenReader},
    {CmdView, OpenReader},
    {CmdEscape, ToChooser},
    {CmdFiles, ToChooser},
    {CmdSearchForward, SearchForward},
    {CmdSearchBack, SearchBack},
    {CmdNextUnread, [](ListState& s) { return GoToUnread(s, MarksDirection::kForward); }},
    {CmdPreviousUnread, [](ListState& s) { return GoToUnread(s, MarksDirection::kBackward); }},
};

void DrawList(ListState& s) {
  DrawPageWith(s.b, s.list.row, &s.lines);
}

void DrawCurrent(ListState& s) {
  ShowCurrentLineWith(s.b, s.list.row, &s.lines);
}

ScreenResult MoveOrSharedCommand(ListState& s, int command) {
  if (const std::optional<ScreenResult> moved = MoveList(s.list, command)) return *moved;
  auto redraw = [&] {
    DrawList(s);
    DrawCurrent(s);
  };
  return RunBrowseCommand(s.b, command, redraw).value_or(ScreenResult::kStay);
}

void ShowPlace(ListState& s) {
  DrawStatusLine(s.b.screen(), ListStatus(s.b));
}

const CommandScreen<ListState> kListScreen = {kListCommands, MoveOrSharedCommand, DrawList,
                                              DrawCurrent, ShowPlace};

}  // namespace

ScreenResult RunEntryList(Browsing& b) {
  ListState state(b);
  return RunCommandLoop(b.screen(), state, kListScreen);
}

}  // namespace vope
