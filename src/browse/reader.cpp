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

constexpr size_t kTitleRowWidth = 78;

constexpr int kEndMarkerShown = ReaderPage::kEndMarkerShown;
constexpr int kFirstLineShown = ReaderPage::kFirstLineShown;

void ShowEndMarker(Screen& screen, int row) {
  MoveCursor(screen, 0, row);
  PrintReversed(screen, kEndMarker);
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
  SendEscape(screen, screen.options().reverse);
  PrintNeutralised(screen, text.substr(m.start, m.length));
  SendEscape(screen, screen.options().default_color);
  SendEscape(screen, resume);
  print(text.substr(m.start + m.length));
}

// shown: the row is one the reader shows, where its match may be.
void DrawHeaderRow(Browsing& b, const HeaderRow& r, bool shown) {
  Screen& screen = b.screen();
  const ShownPlace place = shown ? ShownPlace{r.row, 0} : kNotShown;
  auto highlighted = [&](std::string_view part) { PrintHighlighted(screen, part); };
  auto plain = [&](std::string_view part) { PrintNeutralised(screen, part); };
  const std::string& under_line = screen.options().under_line;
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
      SendEscape(screen, screen.options().default_color);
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
  return vope::ReadBodyLine(*b.log.log, Current(b).lines, i);
}

int SkipRowsAboveBody(const OpenLog& log, int32_t entry) {
  const IndexRecord record = ReadIndexRecordAt(log, entry);
  ReadHeaderRows(log, record, RowsFor::kReader);
  return record.kind;
}

std::vector<ShownLine> ShownLines(const OpenLog& log, int32_t entry) {
  std::vector<ShownLine> lines;
  const IndexRecord record = ReadIndexRecordAt(log, entry);
  AddShownRows(ReadHeaderRows(log, record, RowsFor::kReader), lines);
  if (!HasBody(record.kind)) return lines;
  LineTable table;
  BuildLineTable(*log.log, record.kind, table);
  for (int i = 0; i < table.count; ++i) {
    lines.push_back(
        {ShownPlace{0, i}, std::string(WithoutLineEnd(vope::ReadBodyLine(*log.log, table, i)))});
  }
  return lines;
}

void ShowEntryHeader(Browsing& b, const HeaderRows& rows) {
  PrepareScreen(b.screen(), PrepareMode::kHeaderRows);
  // A telegram's rows in the list are not those the reader shows its match in.
  DrawHeaderRows(b, rows, Current(b).kind() != kTelegram);
}

void ShowPage(Browsing& b, int top_line) {
  ReaderPage& page = b.page;
  const LineTable& lines = Current(b).lines;
  page.top_line = top_line;
  page.page_state = top_line == 0 ? kFirstLineShown : 0;
  const int rows = b.screen().options().PageRows();
  for (int i = 0; i < rows; ++i) {
    const int line = top_line + i;
    if (line == lines.count) {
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
  const int last_row = screen.options().LastBodyRow();
  // The top line at which the end marker stands on the last body row.
  const int last_top = Current(b).lines.count - screen.options().PageRows() + 1;
  if (page.top_line + 1 > last_top) {
    page.page_state = kEndMarkerShown;
    return false;
  }
  ++page.top_line;
  ClearStatusRow(screen);
  MoveCursor(screen, 0, kFirstBodyRow);
  SendEscape(screen, screen.options().del_a_line);
  // The lines now on the last two body rows.
  const int above_last = page.top_line + screen.options().PageRows() - 2;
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
  MoveCursor(screen, 0, screen.options().LastBodyRow());
  SendEscape(screen, screen.options().clr_line);
  MoveCursor(screen, 0, kFirstBodyRow);
  SendEscape(screen, screen.options().ins_a_line);
  const std::string line = ReadBodyLine(b, page.top_line);
  PrintBodyLine(b, kFirstBodyRow, page.top_line, line);
  // A long log line goes on in the next row's display line; a display line of
  // 79 bytes leaves the cursor on the row, so that row is addressed.
  if (!HasLineEnd(line) && page.top_line + 1 < Current(b).lines.count) {
    PrintBodyLine(b, kFirstBodyRow + 1, page.top_line + 1);
  }
  page.page_state = page.top_line == 0 ? kFirstLineShown : 0;
  return true;
}

}  // namespace

void ScrollBody(Browsing& b, ScrollStep step) {
  ReaderPage& page = b.page;
  const int half_page = b.screen().options().HalfPageRows();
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
  DrawHeaderRows(b, Current(b).rows);
}

StatusLine ReaderStatus(Browsing& b) {
  StatusLine line = EntryPlace(b);
  const CurrentEntry& entry = Current(b);
  if (entry.kind() == kTelegram) return line;
  const ReaderPage& page = b.page;
  const int last = std::min(page.top_line + b.screen().options().PageRows(), entry.lines.count);
  line.places.push_back(ShownLinesText(page.top_line + 1, last, entry.lines.count));
  return line;
}

int LastTopLine(Browsing& b) {
  // The end marker on the last body row.
  return std::max(0, Current(b).lines.count - b.screen().options().PageRows() + 1);
}

int ShowEntryAt(Browsing& b, int top_line) {
  Screen& screen = b.screen();
  PrepareScreen(screen, PrepareMode::kStandard);
  const CurrentEntry& entry = Current(b);
  const int kind = entry.kind();
  if (kind == kTelegram) {
    PrepareScreen(screen, PrepareMode::kNoRule);
    ShowTelegram(b);
    b.page.page_state = kEndMarkerShown | kFirstLineShown;
    b.page.top_line = 0;
  } else if (kind >= kBoardMessage && kind <= kAccessLog) {
    ShowEntryHeader(b, entry.rows);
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
  int shown_top = 0;   // the top line the page showed when the last key was read
  int32_t noted = -1;  // the entry last marked read as shown: a redraw of it marks nothing
};

// The entry now shown is marked read once each time the reader comes to it;
// a box of the marks' database is followed by the entry drawn again.
void NoteShown(ReaderState& s) {
  Browsing& b = s.b;
  if (s.noted == b.log.current_entry) return;
  s.noted = b.log.current_entry;
  if (b.marks.NoteShown(b.screen(), b.log.current_entry)) s.kind = ShowEntry(b);
}

// Shows the entry, marked read; its match, if the page has one, at the top.
void ShowAndNote(ReaderState& s) {
  s.kind = ShowEntry(s.b);
  NoteShown(s);
}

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
  ClearRows(screen, kFirstBodyRow, screen.options().LastBodyRow());
  ShowPage(b, top_line);
  return ScreenResult::kStay;
}

int PageRows(ReaderState& s) {
  return s.b.screen().options().PageRows();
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
  ShowAndNote(s);
  if (found->wrapped) DrawTitleNotice(b.screen(), WrapNotice(direction));
  MoveCursor(b.screen(), 0, 0);
  return ScreenResult::kStay;
}

// Tab and Shift-Tab: the next unread entry opened, or the page left as it was.
ScreenResult GoToUnread(ReaderState& s, MarksDirection direction) {
  Browsing& b = s.b;
  const std::optional<UnreadFound> found = FindUnread(b, direction);
  if (!found) return ScreenResult::kRedraw;
  b.log.current_entry = found->entry;
  ShowAndNote(s);
  if (found->wrapped) DrawTitleNotice(b.screen(), UnreadWrapNotice(direction));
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
    {CmdNextUnread, [](ReaderState& s) { return GoToUnread(s, MarksDirection::kForward); }},
    {CmdPreviousUnread, [](ReaderState& s) { return GoToUnread(s, MarksDirection::kBackward); }},
};

void DrawEntry(ReaderState& s) {
  ShowAndNote(s);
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
  if (DrawStatusLine(s.b.screen(), ReaderStatus(s.b))) MoveCursor(s.b.screen(), 0, 0);
}

// The answers of a message are shown one after the other, each drawn anew.
ScreenResult SharedCommand(ReaderState& s, int command) {
  return RunBrowseCommand(s.b, command, [&] { DrawEntry(s); }).value_or(ScreenResult::kStay);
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
