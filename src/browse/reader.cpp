#include "browse/reader.h"

#include <algorithm>

#include "base/text_utils.h"
#include "browse/browse_commands.h"
#include "browse/text_search.h"
#include "console/command_loop.h"
#include "console/dialogs.h"
#include "console/highlight.h"
#include "console/keys.h"
#include "console/status_line.h"

namespace vope {

namespace {

constexpr size_t kHeaderLineRead = 81;
constexpr size_t kTitleRowWidth = 78;
constexpr size_t kNewFileLineRead = 83;
constexpr size_t kOneLineBoardPrefix = 48;
constexpr int kTelegramFirstRow = kFirstBodyRow;
constexpr int kTelegramLastRow = 7;

constexpr int kEndMarkerShown = ReaderPage::kEndMarkerShown;
constexpr int kFirstLineShown = ReaderPage::kFirstLineShown;

void ShowEndMarker(Screen& screen, int row) {
  MoveCursor(screen, 0, row);
  PrintReversed(screen, kEndMarker);
}

void EmptyLineTable(ReaderPage& page) {
  page.lines.count = 0;
  page.top_line = 0;
}

// How a row above the body is drawn.
enum class RowStyle {
  kHighlighted,  // from column 0, keywords highlighted
  kCentered,     // centred, keywords highlighted
  kTitle,        // the rule row: underlined, 78 columns wide or as wide as its text
  kUnderlined,   // the rule row: underlined as it stands, without highlighting
  kBlank,        // a row of blanks
};

struct HeaderRow {
  int row;
  RowStyle style;
  std::string text;
};
using HeaderRows = std::vector<HeaderRow>;

// The title row: the third line up to its line end. A line longer than the
// read fills the row; what the read took beyond the row's last whole character
// goes back to the log, so the body goes on with the first character not shown
// and none is cut between them.
std::string ReadTitleRow(InFile& log) {
  const int64_t start = log.Tell();
  std::string title = log.ReadLine(kHeaderLineRead);
  if (title.find_first_of("\r\n") == std::string::npos) {
    CutToLimit(title, kScreenColumns);
    log.Seek(start + static_cast<int64_t>(title.size()));
  } else {
    if (title.size() == kHeaderLineRead && title.back() == '\r') {
      const int64_t lf_at = log.Tell();
      if (log.ReadByte() != '\n') log.Seek(lf_at);  // the LF that did not fit the read
    }
    CutAtLineEnd(title);
  }
  return title;
}

// A message or mail: its first three lines, the third underlined.
HeaderRows SenderRows(InFile& log) {
  HeaderRows rows;
  rows.push_back({1, RowStyle::kHighlighted, log.ReadLine(kHeaderLineRead)});
  rows.push_back({2, RowStyle::kHighlighted, log.ReadLine(kHeaderLineRead)});
  rows.push_back({kRuleRow, RowStyle::kTitle, ReadTitleRow(log)});
  return rows;
}

// A telegram's header rows in the entry list: its second and third lines.
HeaderRows TelegramHeaderRows(InFile& log) {
  log.ReadLine(kHeaderLineRead);
  HeaderRows rows;
  rows.push_back({1, RowStyle::kHighlighted, log.ReadLine(kHeaderLineRead)});
  rows.push_back({2, RowStyle::kHighlighted, log.ReadLine(kHeaderLineRead)});
  rows.push_back({kRuleRow, RowStyle::kUnderlined, BlankLine});
  return rows;
}

}  // namespace

std::string FileAreaRow(OpenLog& log, int area) {
  return ReadTableField(log, log.file_areas, 48, 0, log.file_areas.Row(area));
}

namespace {

// A new-file notice: its line on the rule row, the line that listed its file
// area on row 1; the body begins with its second line.
HeaderRows NewFileRows(OpenLog& log) {
  InFile& file = *log.log;
  const int64_t start = file.Tell();
  HeaderRows rows;
  rows.push_back({kRuleRow, RowStyle::kUnderlined, file.ReadLine(kNewFileLineRead)});
  rows.push_back({2, RowStyle::kBlank, BlankLine});
  rows.push_back({1, RowStyle::kHighlighted, FileAreaRow(log, log.current_area)});
  file.Seek(start);
  SkipLine(file);
  return rows;
}

HeaderRows OneLineBoardRows(InFile& log) {
  std::string board = log.Read(kOneLineBoardPrefix);
  CutAtLastBlank(board);
  SkipLine(log);
  return {{2, RowStyle::kHighlighted, board}};
}

struct StatusTitle {
  int kind;
  const char* title;
  int skipped_lines;
};
constexpr StatusTitle kStatusTitles[] = {
    {kMailStatus, "☆メール送付状況☆", 1},
    {kDownloadStatus, "☆ファイルダウン状況☆", 1},
    {kAccessLog, "☆アクセスログリスト☆", 2},
};

HeaderRows StatusRows(InFile& log, int kind) {
  for (const StatusTitle& s : kStatusTitles) {
    if (s.kind != kind) continue;
    for (int i = 0; i < s.skipped_lines; ++i) SkipLine(log);
    return {{2, RowStyle::kCentered, s.title}};
  }
  return {};
}

constexpr const char* kTelegramTitle = "☆ 電報 ☆";

// The rows above the body of an entry of the kind (not a telegram), in the
// order they are drawn, read from the entry's start; the log is left at the
// first line of the body.
HeaderRows ReadHeaderRows(OpenLog& log, int kind) {
  switch (kind) {
    case kBoardMessage:
    case kPrivateMail:
      return SenderRows(*log.log);
    case kNewFileNotice:
      return NewFileRows(log);
    case kOneLineBoard:
      return OneLineBoardRows(*log.log);
    default:
      return StatusRows(*log.log, kind);
  }
}

// What the reader shows of a telegram, read from its start: its label and
// its first four lines.
HeaderRows TelegramRows(InFile& log) {
  HeaderRows rows{{2, RowStyle::kCentered, kTelegramTitle}};
  for (int row = kTelegramFirstRow; row <= kTelegramLastRow; ++row) {
    rows.push_back({row, RowStyle::kHighlighted, log.ReadLine(kHeaderLineRead)});
  }
  return rows;
}

// A place no match is in: a row that the reader does not show as the list does.
constexpr ShownPlace kNotShown{-1, 0};

bool MatchIsAt(const Browsing& b, ShownPlace place, std::string_view text) {
  const ReaderMatch& m = b.page.match;
  return m.entry == b.log.current_entry && m.place == place && m.length > 0 &&
         m.start + m.length <= text.size();
}

// The text of a line as print prints it, the match in it reversed; resume is
// sent again after the match (the underline of the rule row).
template <typename PrintPart>
void PrintLineText(Browsing& b, ShownPlace place, std::string_view text, PrintPart print,
                   const std::string& resume = "") {
  if (!MatchIsAt(b, place, text)) {
    print(text);
    return;
  }
  Screen& screen = b.screen();
  const ReaderMatch& m = b.page.match;
  print(text.substr(0, m.start));
  SendEscape(screen, screen.options.reverse);
  PrintNeutralised(screen, text.substr(m.start, m.length));
  SendEscape(screen, screen.options.default_color);
  SendEscape(screen, resume);
  print(text.substr(m.start + m.length));
}

// shown: the row is one the reader shows, where its match may be.
void DrawHeaderRow(Browsing& b, const HeaderRow& r, bool shown) {
  Screen& screen = b.screen();
  const ShownPlace place = shown ? ShownPlace{r.row, 0} : kNotShown;
  auto highlighted = [&](std::string_view part) { PrintHighlighted(screen, part); };
  auto plain = [&](std::string_view part) { PrintNeutralised(screen, part); };
  const std::string& under_line = screen.options.under_line;
  switch (r.style) {
    case RowStyle::kHighlighted:
      MoveCursor(screen, 0, r.row);
      PrintLineText(b, place, r.text, highlighted);
      break;
    case RowStyle::kCentered:
      PrintLineText(b, place, PlaceCentred(screen, r.row, r.text), highlighted);
      break;
    case RowStyle::kBlank:
      MoveCursor(screen, 0, r.row);
      Print(screen, r.text);
      break;
    case RowStyle::kTitle:
    case RowStyle::kUnderlined: {
      std::string text = r.text;
      if (r.style == RowStyle::kTitle && text.size() < kTitleRowWidth) {
        text.resize(kTitleRowWidth, ' ');
      }
      SendEscape(screen, under_line);
      MoveCursor(screen, 0, r.row);
      PrintLineText(b, place, text, plain, under_line);
      SendEscape(screen, screen.options.default_color);
      break;
    }
  }
}

void DrawHeaderRows(Browsing& b, const HeaderRows& rows, bool shown = true) {
  for (const HeaderRow& r : rows) DrawHeaderRow(b, r, shown);
}

// Body line i of the current entry on the row, as read.
void PrintBodyLine(Browsing& b, int row, int i, std::string_view line) {
  MoveCursor(b.screen(), 0, row);
  PrintLineText(b, ShownPlace{0, i}, line,
                [&](std::string_view part) { PrintHighlighted(b.screen(), part); });
}

void PrintBodyLine(Browsing& b, int row, int i) {
  PrintBodyLine(b, row, i, ReadBodyLine(b, i));
}

// The line's text without its line end.
std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

void AddShownRows(const HeaderRows& rows, std::vector<ShownLine>& lines) {
  const size_t first = lines.size();
  for (const HeaderRow& r : rows) {
    if (r.style == RowStyle::kBlank) continue;
    lines.push_back({ShownPlace{r.row, 0}, std::string(WithoutLineEnd(r.text))});
  }
  std::sort(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end(),
            [](const ShownLine& a, const ShownLine& b) { return a.place.row < b.place.row; });
}

}  // namespace

std::string ReadBodyLine(Browsing& b, int i) {
  return vope::ReadBodyLine(*b.log.log, b.page.lines, i);
}

const char* FixedRowText(int kind) {
  if (kind == kTelegram) return kTelegramTitle;
  for (const StatusTitle& s : kStatusTitles) {
    if (s.kind == kind) return s.title;
  }
  return nullptr;
}

int SkipRowsAboveBody(OpenLog& log, int32_t entry) {
  const int kind = ReadIndexRecordAt(log, entry);
  if (kind == kTelegram) {
    TelegramRows(*log.log);
  } else if (kind >= kBoardMessage && kind <= kAccessLog) {
    ReadHeaderRows(log, kind);
  }
  return kind;
}

std::vector<ShownLine> ShownLines(OpenLog& log, int32_t entry) {
  std::vector<ShownLine> lines;
  const int kind = ReadIndexRecordAt(log, entry);
  if (kind == kTelegram) {
    AddShownRows(TelegramRows(*log.log), lines);
    return lines;
  }
  if (kind < kBoardMessage || kind > kAccessLog) return lines;
  AddShownRows(ReadHeaderRows(log, kind), lines);
  LineTable table;
  BuildLineTable(*log.log, kind, table);
  for (int i = 0; i < table.count; ++i) {
    lines.push_back(
        {ShownPlace{0, i}, std::string(WithoutLineEnd(vope::ReadBodyLine(*log.log, table, i)))});
  }
  return lines;
}

void ShowEntryHeader(Browsing& b) {
  PrepareScreen(b.screen(), PrepareMode::kHeaderRows);
  const int kind = ReadIndexRecord(b.log);
  if (kind == kTelegram) {
    DrawHeaderRows(b, TelegramHeaderRows(*b.log.log), false);
    EmptyLineTable(b.page);
    return;
  }
  if (kind < kBoardMessage || kind > kAccessLog) {
    EmptyLineTable(b.page);
    return;
  }
  DrawHeaderRows(b, ReadHeaderRows(b.log, kind));
  b.page.top_line = 0;
  BuildLineTable(*b.log.log, kind, b.page.lines);
}

void ShowPage(Browsing& b, int top_line) {
  ReaderPage& page = b.page;
  page.top_line = top_line;
  page.page_state = top_line == 0 ? kFirstLineShown : 0;
  const int rows = b.screen().options.PageRows();
  for (int i = 0; i < rows; ++i) {
    const int line = top_line + i;
    if (line == page.lines.count) {
      ShowEndMarker(b.screen(), kFirstBodyRow + i);
      page.page_state |= kEndMarkerShown;
      return;
    }
    PrintBodyLine(b, kFirstBodyRow + i, line);
  }
}

namespace {

// One line forward; returns false when the end was already in view. With
// mark_first the end marker is looked for before the row above it is printed
// again (the half-page step), else after.
bool ForwardOneLine(Browsing& b, bool mark_first) {
  Screen& screen = b.screen();
  ReaderPage& page = b.page;
  const int last_row = screen.options.LastBodyRow();
  // The top line at which the end marker stands on the last body row.
  const int last_top = page.lines.count - screen.options.PageRows() + 1;
  if (page.top_line + 1 > last_top) {
    page.page_state = kEndMarkerShown;
    return false;
  }
  ++page.top_line;
  ClearStatusRow(screen);
  MoveCursor(screen, 0, kFirstBodyRow);
  SendEscape(screen, screen.options.del_a_line);
  // The lines now on the last two body rows.
  const int above_last = page.top_line + screen.options.PageRows() - 2;
  auto reprint_row_above = [&] {
    const std::string above = ReadBodyLine(b, above_last);
    if (!HasLineEnd(above)) PrintBodyLine(b, last_row - 1, above_last, above);
  };
  if (!mark_first) reprint_row_above();
  if (page.top_line == last_top) {
    ShowEndMarker(screen, last_row);
    page.page_state = kEndMarkerShown;
    return false;
  }
  if (mark_first) reprint_row_above();
  PrintBodyLine(b, last_row, above_last + 1);
  page.page_state = 0;
  return true;
}

// One line back; returns false at the first line.
bool BackOneLine(Browsing& b) {
  Screen& screen = b.screen();
  ReaderPage& page = b.page;
  if (page.top_line - 1 < 0) {
    page.top_line = 0;
    page.page_state = kFirstLineShown;
    return false;
  }
  --page.top_line;
  ClearStatusRow(screen);
  MoveCursor(screen, 0, screen.options.LastBodyRow());
  SendEscape(screen, screen.options.clr_line);
  MoveCursor(screen, 0, kFirstBodyRow);
  SendEscape(screen, screen.options.ins_a_line);
  const std::string line = ReadBodyLine(b, page.top_line);
  PrintBodyLine(b, kFirstBodyRow, page.top_line, line);
  // A long log line goes on in the next row's display line; a display line of
  // 79 bytes leaves the cursor on the row, so that row is addressed.
  if (!HasLineEnd(line) && page.top_line + 1 < page.lines.count) {
    PrintBodyLine(b, kFirstBodyRow + 1, page.top_line + 1);
  }
  page.page_state = page.top_line == 0 ? kFirstLineShown : 0;
  return true;
}

}  // namespace

void ScrollBody(Browsing& b, ScrollStep step) {
  ReaderPage& page = b.page;
  const int half_page = b.screen().options.HalfPageRows();
  switch (step) {
    case ScrollStep::kLineForward:
      ForwardOneLine(b, false);
      break;
    case ScrollStep::kLineBack:
      BackOneLine(b);
      break;
    case ScrollStep::kHalfPageForward:
      for (int i = 0; i < half_page; ++i) {
        if (!ForwardOneLine(b, true)) return;
      }
      page.page_state = 0;
      break;
    case ScrollStep::kHalfPageBack:
      for (int i = 0; i < half_page; ++i) {
        if (!BackOneLine(b)) return;
      }
      page.page_state = page.top_line == 0 ? kFirstLineShown : 0;
      break;
  }
}

void ShowTelegram(Browsing& b) {
  PrepareScreen(b.screen(), PrepareMode::kStandard);
  DrawHeaderRows(b, TelegramRows(*b.log.log));
}

StatusLine ReaderStatus(Browsing& b, int kind) {
  const OpenLog& log = b.log;
  StatusLine line{log.log_base_name, {PlaceText(log.current_entry + 1, log.counts.entry_count)}};
  if (kind == kTelegram) return line;
  const ReaderPage& page = b.page;
  const int last = std::min(page.top_line + b.screen().options.PageRows(), page.lines.count);
  line.places.push_back(ShownLinesText(page.top_line + 1, last, page.lines.count));
  return line;
}

int LastTopLine(Browsing& b) {
  // The end marker on the last body row.
  return std::max(0, b.page.lines.count - b.screen().options.PageRows() + 1);
}

int ShowEntryAt(Browsing& b, int top_line) {
  Screen& screen = b.screen();
  PrepareScreen(screen, PrepareMode::kStandard);
  const int kind = ReadIndexRecord(b.log);
  if (kind == kTelegram) {
    PrepareScreen(screen, PrepareMode::kNoRule);
    ShowTelegram(b);
    b.page.page_state = kEndMarkerShown | kFirstLineShown;
    EmptyLineTable(b.page);
  } else if (kind >= kBoardMessage && kind <= kAccessLog) {
    ShowEntryHeader(b);
    ShowPage(b, std::clamp(top_line, 0, LastTopLine(b)));
  } else {
    ShowMessage(screen, "シークエラー", "テンポラリファイルが壊れています", "強制終了します",
                Wait::kForKey);
    AbortProgram(screen, AbortMode::kAfterBox);
  }
  return kind;
}

int ShowEntry(Browsing& b) {
  ReaderMatch& match = b.page.match;
  if (match.entry != b.log.current_entry) match = ReaderMatch{};
  const bool in_body = match.entry >= 0 && match.place.row == 0;
  return ShowEntryAt(b, in_body ? match.place.body_line : 0);
}

namespace {

// The reader as its commands see it: the entry shown, of the kind ShowEntry read.
struct ReaderState {
  Browsing& b;
  int kind = 0;
  int shown_top = 0;  // the top line the page showed when the last key was read
};

ScreenResult StepEntry(ReaderState& s, int delta) {
  Browsing& b = s.b;
  const int32_t next = b.log.current_entry + delta;
  if (next < 0 || next >= b.log.counts.entry_count) return ScreenResult::kStay;
  b.log.current_entry = next;
  return ScreenResult::kRedraw;
}

ScreenResult Scroll(ReaderState& s, ScrollStep step) {
  ScrollBody(s.b, step);
  return ScreenResult::kStay;
}

bool Shown(const ReaderState& s, int flag) {
  return (s.b.page.page_state & flag) != 0;
}

// The body from the line on (within the first and the last page), its rows
// cleared first; a telegram has no body to page through.
ScreenResult TurnPage(ReaderState& s, int top_line) {
  Browsing& b = s.b;
  Screen& screen = b.screen();
  top_line = std::clamp(top_line, 0, LastTopLine(b));
  if (s.kind == kTelegram || top_line == b.page.top_line) return ScreenResult::kStay;
  ClearRows(screen, kFirstBodyRow, screen.options.LastBodyRow());
  ShowPage(b, top_line);
  return ScreenResult::kStay;
}

int PageRows(ReaderState& s) {
  return s.b.screen().options.PageRows();
}

// The text search: from the line after the match the page shows, or from
// the first body line shown (forward; the line above it backward). A match
// is shown with its line at the top of the body; anything else leaves the
// page where it was.
ScreenResult SearchText(ReaderState& s, SearchDirection direction) {
  Browsing& b = s.b;
  ReaderPage& page = b.page;
  const bool on_match = page.match.entry == b.log.current_entry;
  const SearchStart start =
      on_match ? SearchStart::Within(b.log.current_entry, page.match.place, true)
               : SearchStart::Within(b.log.current_entry, ShownPlace{0, page.top_line},
                                     direction == SearchDirection::kBackward);
  const std::optional<TextMatch> found = SearchFromPrompt(b, direction, start);
  if (!found) {
    ShowEntryAt(b, page.top_line);
    MoveCursor(b.screen(), 0, 0);
    return ScreenResult::kStay;
  }
  b.log.current_entry = found->entry;
  page.match = found->Shown();
  s.kind = ShowEntry(b);
  if (found->wrapped) DrawTitleNotice(b.screen(), WrapNotice(direction));
  MoveCursor(b.screen(), 0, 0);
  return ScreenResult::kStay;
}

// The reader's own commands; those it shares with the list are in browse_commands.
const CommandRow<ReaderState> kReaderCommands[] = {
    {CmdUp, [](ReaderState& s) { return Scroll(s, ScrollStep::kLineBack); }},
    {CmdDown, [](ReaderState& s) { return Scroll(s, ScrollStep::kLineForward); }},
    {CmdRight, [](ReaderState& s) { return StepEntry(s, 1); }},
    {CmdLeft, [](ReaderState& s) { return StepEntry(s, -1); }},
    {CmdEnter,
     [](ReaderState& s) {
       return Shown(s, kEndMarkerShown) ? StepEntry(s, 1) : Scroll(s, ScrollStep::kHalfPageForward);
     }},
    {CmdSpace,
     [](ReaderState& s) {
       return Shown(s, kFirstLineShown) ? StepEntry(s, -1) : Scroll(s, ScrollStep::kHalfPageBack);
     }},
    {CmdPageDown, [](ReaderState& s) { return TurnPage(s, s.b.page.top_line + PageRows(s)); }},
    {CmdPageUp, [](ReaderState& s) { return TurnPage(s, s.b.page.top_line - PageRows(s)); }},
    {CmdHome, [](ReaderState& s) { return TurnPage(s, 0); }},
    {CmdEnd, [](ReaderState& s) { return TurnPage(s, LastTopLine(s.b)); }},
    {CmdEscape, [](ReaderState&) { return ScreenResult::kBack; }},
    {CmdView, [](ReaderState&) { return ScreenResult::kBack; }},
    {CmdFiles, [](ReaderState&) { return ScreenResult::kToChooser; }},
    {CmdSearchForward, [](ReaderState& s) { return SearchText(s, SearchDirection::kForward); }},
    {CmdSearchBack, [](ReaderState& s) { return SearchText(s, SearchDirection::kBackward); }},
};

void DrawEntry(ReaderState& s) {
  s.kind = ShowEntry(s.b);
  MoveCursor(s.b.screen(), 0, 0);
}

// The reader has no line of its own to mark.
void NoCurrentLine(ReaderState&) {}

// The entry as it stood, on the same top line (the list drawn below it on a
// change of the terminal's size starts the entry's page anew).
void DrawEntryAgain(ReaderState& s) {
  s.kind = ShowEntryAt(s.b, s.shown_top);
  MoveCursor(s.b.screen(), 0, 0);
}

void ShowPlace(ReaderState& s) {
  s.shown_top = s.b.page.top_line;
  if (DrawStatusLine(s.b.screen(), ReaderStatus(s.b, s.kind))) MoveCursor(s.b.screen(), 0, 0);
}

// The answers of a message are shown one after the other, each drawn anew.
ScreenResult SharedCommand(ReaderState& s, int command) {
  return RunBrowseCommand(s.b, command, s.kind, [&] { DrawEntry(s); })
      .value_or(ScreenResult::kStay);
}

const CommandScreen<ReaderState> kReaderScreen = {kReaderCommands, SharedCommand, DrawEntry,
                                                  NoCurrentLine,   ShowPlace,     DrawEntryAgain};

}  // namespace

ScreenResult RunReader(Browsing& b) {
  ReaderState state{b};
  const ScreenResult result = RunCommandLoop(b.screen(), state, kReaderScreen);
  b.page.match = ReaderMatch{};  // the list shows no match
  return result;
}

}  // namespace vope
