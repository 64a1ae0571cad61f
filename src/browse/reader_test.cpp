#include "browse/reader.h"

#include <gtest/gtest.h>

#include "browse/text_search.h"
#include "platform/charset.h"
#include "support/browse/test_world.h"
#include "write/quote.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::MessageFields;
using testing::TestWorld;
using testing::U8;

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

class ReaderTest : public ::testing::Test {
 protected:
  void Open(const LogBuilder& log, int entry = 0) {
    world.ScanAndOpen(log);
    current_entry = entry;
  }
  int ShowEntry() { return vope::ShowEntry(world.browsing()); }
  void ScrollBody(ScrollStep step) { vope::ScrollBody(world.browsing(), step); }
  std::string ReadBodyLine(int i) { return vope::ReadBodyLine(world.browsing(), i); }
  ScreenResult RunReader() { return vope::RunReader(world.browsing()); }
  void OpenBody(const std::vector<std::string>& body) {
    Open(LogBuilder()
             .Message({1, "A1", "a", 3, "b", "t", body})
             .Message({2, "A2", "b", 3, "b", "u", {}}));
  }
  std::string Row(int r) { return world.screen().Row(r); }
  bool MarkerOn(int r) { return Row(r) == kEndMarker && world.screen().Attributes(r, 0).reverse; }
  TestWorld world;
  int32_t& current_entry = world.log().current_entry;
  const vope::LineTable& Lines() { return world.current().lines; }
  const int& top_line = world.page().top_line;
  const int& page_state = world.page().page_state;
  static constexpr int kEndMarkerShown = ReaderPage::kEndMarkerShown;
  static constexpr int kFirstLineShown = ReaderPage::kFirstLineShown;
};

// A log that its terminal program still writes to is browsed as the scan
// read it: the last entry's body ends where the log then ended, and a search
// finds nothing in the bytes written since.
TEST_F(ReaderTest, BytesWrittenAfterTheScanAreNotRead) {
  world.Scan(LogBuilder().Message({1, "A1", "a", 3, "b", "t", {"一行目"}}));
  // The scan is done, browsing is to come.
  const LogBuilder more = LogBuilder().Line("二行目").Message({2, "A2", "b", 3, "b", "u", {}});
  ASSERT_TRUE(AppendWhole(world.Path("test.log"), more.str(), FileOwner::kUser));
  world.OpenScanned();
  EXPECT_EQ(world.log().counts.entry_count, 1);
  EXPECT_EQ(ShowEntry(), kBoardMessage);
  EXPECT_EQ(Row(4), U8(u8"一行目"));
  EXPECT_TRUE(MarkerOn(5)) << world.screen().Dump();
  EXPECT_FALSE(FindText(world.log(), SearchText("二行目"), SearchDirection::kForward,
                        SearchStart::After(0)));
  EXPECT_FALSE(FindText(world.log(), SearchText("Message  #2"), SearchDirection::kBackward,
                        SearchStart::After(0)));
}

TEST_F(ReaderTest, FirstPageWithHeaderAndEndMarker) {
  OpenBody({"一行目", "", "三行目"});
  EXPECT_EQ(ShowEntry(), kBoardMessage);
  EXPECT_EQ(Row(1), "Message  #1 is from: A1 a");
  EXPECT_EQ(Row(2), "Section    3: b   Date: 96/07/13 21:30:00");
  EXPECT_EQ(Row(3), U8(u8"題名: t"));
  // Column 77 lies far beyond the short title: the underline runs on past the text.
  EXPECT_TRUE(world.screen().Attributes(3, 77).underline);
  EXPECT_EQ(Row(4), U8(u8"一行目"));
  EXPECT_EQ(Row(5), "");
  EXPECT_EQ(Row(6), U8(u8"三行目"));
  EXPECT_TRUE(MarkerOn(7));
  // Both bits at once: the entry is so short that its first line and its end marker share the
  // page.
  EXPECT_EQ(page_state, kEndMarkerShown | kFirstLineShown);
}

// With no body lines the marker takes the first body row, and since the end is already in view,
// the first Enter leaves for the next entry.
TEST_F(ReaderTest, EmptyBodyShowsTheMarkerAndEnterGoesOn) {
  OpenBody({});
  world.console().Then([&] { EXPECT_TRUE(MarkerOn(4)); });
  world.console().Key('\r').Then([&] {
    EXPECT_EQ(current_entry, 1);
    EXPECT_EQ(Row(1), "Message  #2 is from: A2 b");
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunReader(), ScreenResult::kBack);
}

// Twenty lines fill rows 4 to 23 and leave no row for the marker, so its bit is not set. The half
// page then moves by one line instead of 15, just far enough to put the marker on row 23.
TEST_F(ReaderTest, FullPageThenEnterShowsTheMarkerOnTheLastRow) {
  OpenBody(Numbered(20));
  ShowEntry();
  EXPECT_EQ(Row(23), "line 19");
  EXPECT_EQ(page_state, kFirstLineShown);
  ScrollBody(ScrollStep::kHalfPageForward);
  EXPECT_EQ(Row(4), "line 1");
  EXPECT_EQ(Row(22), "line 19");
  EXPECT_TRUE(MarkerOn(23));
  EXPECT_EQ(page_state, kEndMarkerShown);
}

// With the status line on, its row is emptied first, so that the line delete
// does not pull it into the body nor the insert push it below the screen.
TEST_F(ReaderTest, OneLineScrollingDrawsOneLine) {
  OpenBody(Numbered(40));
  for (bool status_line : {false, true}) {
    world.ChangeOptions([&](ScreenOptions& o) { o.status_line = status_line; });
    const std::string clear_status = status_line ? "\x1b[25;1H\x1b[2K" : "";
    auto show_status = [&] {
      DrawStatusLine(world.display(), ReaderStatus(world.browsing()));
      EXPECT_EQ(Row(24).empty(), !status_line);
      world.console().ClearWritten();
    };
    ShowEntry();
    show_status();
    ScrollBody(ScrollStep::kLineForward);
    EXPECT_EQ(Row(4), "line 1");
    EXPECT_EQ(Row(23), "line 20");
    EXPECT_EQ(top_line, 1);
    EXPECT_EQ(page_state, 0);
    EXPECT_EQ(world.console().written(), clear_status + "\x1b[5;1H\x1b[M\x1b[24;1Hline 20\r\n");
    EXPECT_EQ(Row(24), "");
    show_status();
    ScrollBody(ScrollStep::kLineBack);
    EXPECT_EQ(Row(4), "line 0");
    EXPECT_EQ(Row(23), "line 19");
    EXPECT_EQ(page_state, kFirstLineShown);
    EXPECT_EQ(world.console().written(),
              clear_status + "\x1b[24;1H\x1b[2K\x1b[5;1H\x1b[L\x1b[5;1Hline 0\r\n");
    EXPECT_EQ(Row(24), "");
    show_status();
    ScrollBody(ScrollStep::kLineBack);
    EXPECT_EQ(world.console().written(), "");
  }
}

TEST_F(ReaderTest, HalfPagesForwardAndBack) {
  OpenBody(Numbered(40));
  ShowEntry();
  ScrollBody(ScrollStep::kHalfPageForward);
  EXPECT_EQ(top_line, 15);
  EXPECT_EQ(Row(4), "line 15");
  EXPECT_EQ(Row(23), "line 34");
  ScrollBody(ScrollStep::kHalfPageForward);
  EXPECT_EQ(top_line, 21);
  EXPECT_EQ(Row(22), "line 39");
  EXPECT_TRUE(MarkerOn(23));
  EXPECT_EQ(page_state, kEndMarkerShown);
  ScrollBody(ScrollStep::kLineForward);
  EXPECT_EQ(top_line, 21);
  ScrollBody(ScrollStep::kHalfPageBack);
  EXPECT_EQ(top_line, 6);
  EXPECT_EQ(Row(4), "line 6");
  EXPECT_EQ(Row(23), "line 25");
  EXPECT_EQ(page_state, 0);
  ScrollBody(ScrollStep::kHalfPageBack);
  EXPECT_EQ(top_line, 0);
  EXPECT_EQ(Row(4), "line 0");
  EXPECT_EQ(Row(23), "line 19");
  EXPECT_EQ(page_state, kFirstLineShown);
}

// The furthest top_line for 50 lines is 31, so three Enters go 0, 15, 30, 31 and stay in the
// entry; the fourth finds the marker shown and steps to the next one.
TEST_F(ReaderTest, EnterAndSpaceStepBetweenEntriesAtTheEnds) {
  OpenBody(Numbered(50));
  world.console().Key(' ').Then([&] { EXPECT_EQ(current_entry, 0); });  // no entry before
  world.console().Keys("\r\r\r").Then([&] {
    EXPECT_EQ(current_entry, 0);
    EXPECT_TRUE(MarkerOn(23));
  });
  world.console().Key('\r').Then([&] { EXPECT_EQ(current_entry, 1); });
  // Space at the top of an entry goes to the one before it and shows that from its first line, not
  // from its end.
  world.console().Key(' ').Then([&] {
    EXPECT_EQ(current_entry, 0);
    EXPECT_EQ(Row(4), "line 0");
  });
  // The second press has no further entry to go to and leaves the last one current.
  world.console().Extended(0x4D).Extended(0x4D).Then([&] { EXPECT_EQ(current_entry, 1); });
  world.console().Key('4').Then([&] { EXPECT_EQ(current_entry, 0); });
  world.console().Key('f');
  EXPECT_EQ(RunReader(), ScreenResult::kToChooser);
}

// Page Down and Page Up turn a whole page of body rows, within the first and
// the last page; Home shows the entry's first line, End its last page. None
// of them leaves the entry, as Enter and Space do at its ends.
TEST_F(ReaderTest, PagingKeysTurnWholePagesOfTheEntry) {
  OpenBody(Numbered(65));
  for (const testing::PagingKeys& k : testing::kPagingKeys) {
    auto expect_top = [&](int top) {
      world.console().Then([&, top] {
        EXPECT_EQ(current_entry, 0) << k.terminal;
        EXPECT_EQ(top_line, top) << k.terminal;
        EXPECT_EQ(Row(4), "line " + std::to_string(top)) << k.terminal;
        if (top + 19 < 65) {
          EXPECT_EQ(Row(23), "line " + std::to_string(top + 19)) << k.terminal;
        }
      });
    };
    world.console().Sent(k.page_down);
    expect_top(20);
    world.console().Sent(k.page_down);
    expect_top(40);
    world.console().Sent(k.page_down).Then([&] {
      EXPECT_TRUE(MarkerOn(23));  // the last page: the marker on the last body row
      EXPECT_EQ(Row(22), "line 64");
    });
    expect_top(46);
    world.console().Sent(k.page_down);  // stays on the entry
    expect_top(46);
    world.console().Sent(k.page_up);
    expect_top(26);
    world.console().Sent(k.home);
    expect_top(0);
    world.console().Sent(k.page_up);
    expect_top(0);
    world.console().Sent(k.end).Then([&] { EXPECT_TRUE(MarkerOn(23)); });
    expect_top(46);
    world.console().Sent("2");  // the line scrolling goes on from the page
    expect_top(46);
    world.console().Sent("8");
    expect_top(45);
    world.console().Sent(k.home);
  }
  world.console().Key(0x1B);
  EXPECT_EQ(RunReader(), ScreenResult::kBack);
}

// A short entry and a telegram have no other page: the keys change nothing.
TEST_F(ReaderTest, PagingKeysOnAShortEntryAndATelegramDrawNothing) {
  LogBuilder log;
  log.Message({1, "A1", "a", 3, "b", "t", {"one", "two"}});
  log.Telegram("A05678", "いぬ", "いまどこにいますか？");
  Open(log);
  for (int entry : {0, 1}) {
    world.console().Then([&] { world.console().ClearWritten(); });
    world.console().Sent("\x1b[6~\x1b[5~\x1b[H\x1b[F").Then([&, entry] {
      EXPECT_EQ(world.console().writes(), 0) << entry;
      EXPECT_EQ(current_entry, entry);
    });
    world.console().Sent("6");
  }
  world.console().Key(0x1B);
  EXPECT_EQ(RunReader(), ScreenResult::kBack);
}

// The last row says the log, the entry of the count and the body lines shown
// of the entry's, as less does, at 25 and at 40 rows; a telegram has no
// lines. With status_line = 0 the row stays empty and the rows above it are
// the same.
TEST(ReaderStatusLine, TheLogTheEntryAndTheLinesShown) {
  struct Step {
    const char* keys;  // as a terminal sends them
    const char* at_25;
    const char* at_40;
  };
  const Step steps[] = {
      {"", "1/3  行 1-20/65 30%", "1/3  行 1-35/65 53%"},
      {"\r", "1/3  行 16-35/65 53%", "1/3  行 31-65/65 100%"},
      {"\x1b[B", "1/3  行 17-36/65 55%", "1/3  行 32-65/65 100%"},
      {"\x1b[F", "1/3  行 47-65/65 100%", "1/3  行 32-65/65 100%"},
      {"\x1b[A", "1/3  行 46-65/65 100%", "1/3  行 31-65/65 100%"},
      {"\x1b[C", "2/3  行 1-1/1 100%", "2/3  行 1-1/1 100%"},
      {"\x1b[C", "3/3", "3/3"},  // a telegram
  };
  for (int rows : {25, 40}) {
    std::vector<std::string> shown[2];
    for (bool status_line : {false, true}) {
      TestWorld world(rows);
      world.UseScreen(rows, status_line);
      LogBuilder log;
      log.Message({1, "A1", "a", 3, "b", "t", Numbered(65)});
      log.Message({2, "A2", "b", 3, "b", "u", {"x"}});
      log.Telegram("A05678", "いぬ", "いまどこにいますか？");
      world.ScanAndOpen(log, "atl0713.log");
      for (const Step& step : steps) {
        world.console().Sent(step.keys).Then([&, step] {
          const std::string place = rows == 25 ? step.at_25 : step.at_40;
          const std::string expected =
              status_line ? "atl0713.log" + std::string(68 - place.size(), ' ') + place : "";
          EXPECT_EQ(SjisFromUtf8(world.screen().Row(rows - 1)), expected)
              << rows << " " << step.keys;
          for (int r = 0; r < rows - 1; ++r) shown[status_line].push_back(world.screen().Row(r));
        });
      }
      world.console().Key(0x1B);
      EXPECT_EQ(vope::RunReader(world.browsing()), ScreenResult::kBack);
    }
    EXPECT_EQ(shown[0], shown[1]) << rows;
  }
}

// In a terminal taller than max_line, the rows below the screen stay empty:
// no scroll pushes the status line down into them.
TEST(ReaderStatusLine, NoCopyOfItIsPushedBelowTheScreen) {
  TestWorld world(30);
  LogBuilder log;
  log.Message({1, "A1", "a", 3, "b", "t", Numbered(65)});
  world.ScanAndOpen(log);
  world.console().Sent("\r\r\x1b[A\x1b[A \x1b[B\x1b[F\x1b[A").Then([&] {
    EXPECT_NE(world.screen().Row(24).find("1/1"), std::string::npos);
    for (int r = 25; r < 30; ++r) EXPECT_EQ(world.screen().Row(r), "") << r;
    EXPECT_EQ(world.screen().Row(23), "line 64");  // no status text left in the body
  });
  world.console().Key(0x1B);
  EXPECT_EQ(vope::RunReader(world.browsing()), ScreenResult::kBack);
}

TEST_F(ReaderTest, QuitAsks) {
  OpenBody({"x"});
  // Answering no has to bring back the body that the question covered.
  world.console().Keys("qn").Then([&] { EXPECT_EQ(Row(4), "x"); });
  world.console().Keys("qy");
  EXPECT_EQ(RunReader(), ScreenResult::kEndProgram);
}

TEST_F(ReaderTest, LongLinesAreReadIn80BytePieces) {
  const std::string long_line(200, 'x');
  const std::string seventy_nine(79, 'y');
  OpenBody({long_line, seventy_nine, "next"});
  ShowEntry();
  EXPECT_EQ(Lines().count, 5);
  EXPECT_EQ(Row(4), std::string(80, 'x'));
  EXPECT_EQ(Row(5), std::string(80, 'x'));
  EXPECT_EQ(Row(6), std::string(40, 'x'));
  EXPECT_EQ(ReadBodyLine(2), std::string(40, 'x') + "\r\n");
  EXPECT_EQ(Row(7), seventy_nine);
  EXPECT_EQ(ReadBodyLine(3), seventy_nine + "\r\n");
  EXPECT_EQ(Row(8), "next");
  EXPECT_TRUE(MarkerOn(9));
}

// The count is in characters, not bytes: 40 kanji are 80 bytes in the log's encoding.
std::string Repeat(const char* character, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += character;
  return text;
}

// A display line ends after 79 bytes where the 80th begins a character: the
// character begins the next row, and every character is on the screen.
TEST_F(ReaderTest, ALongLineShowsEveryCharacter) {
  const std::string sun = U8(u8"日");
  const std::string kanji = U8(u8"字");
  OpenBody({"a" + Repeat("日", 40), "a" + Repeat("字", 45), Repeat("日", 45)});
  ShowEntry();
  ASSERT_EQ(Lines().count, 6);
  EXPECT_EQ(ReadBodyLine(0), "a" + Repeat("日", 39));
  EXPECT_EQ(ReadBodyLine(1), Repeat("日", 1) + "\r\n");
  const std::string rows[] = {"a" + Repeat(sun.c_str(), 39),   sun,
                              "a" + Repeat(kanji.c_str(), 39), Repeat(kanji.c_str(), 6),
                              Repeat(sun.c_str(), 40),         Repeat(sun.c_str(), 5)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Row(4 + i), rows[i]) << i << "\n" << world.screen().Dump();
  EXPECT_TRUE(MarkerOn(10));
}

// The rows that continue a long line are drawn again as the line scrolls in
// at the bottom and at the top.
TEST_F(ReaderTest, ALongLineScrollsWholeBothWays) {
  const std::string first_row = "a" + Repeat(U8(u8"日").c_str(), 39);
  const std::string second_row = U8(u8"日");
  std::vector<std::string> body = Numbered(19);
  body.push_back("a" + Repeat("日", 40));
  for (int i = 0; i < 40; ++i) body.push_back("after " + std::to_string(i));
  OpenBody(body);
  ShowEntry();
  EXPECT_EQ(Row(23), first_row);
  world.console().ClearWritten();
  ScrollBody(ScrollStep::kLineForward);
  EXPECT_EQ(Row(22), first_row) << world.screen().Dump();
  EXPECT_EQ(Row(23), second_row);
  // The display line without its line end, now on the row above the last, is
  // sent again there; the screen looks the same either way, the bytes tell.
  EXPECT_NE(world.console().written().find("\x1b[23;1Ha" + Repeat("日", 39)), std::string::npos);
  for (int i = 0; i < 20; ++i) ScrollBody(ScrollStep::kLineForward);
  EXPECT_EQ(top_line, 21);
  EXPECT_EQ(Row(4), "after 0");
  ScrollBody(ScrollStep::kLineBack);
  EXPECT_EQ(Row(4), second_row);
  EXPECT_EQ(Row(5), "after 0");
  ScrollBody(ScrollStep::kLineBack);
  EXPECT_EQ(Row(4), first_row) << world.screen().Dump();
  EXPECT_EQ(Row(5), second_row);
  EXPECT_EQ(Row(6), "after 0");
  ScrollBody(ScrollStep::kHalfPageForward);
  ScrollBody(ScrollStep::kHalfPageBack);
  EXPECT_EQ(Row(4), first_row);
  EXPECT_EQ(Row(5), second_row);
  EXPECT_EQ(Row(23), "after 17") << world.screen().Dump();
}

// Quoting takes the display lines: each quoted line is a row the user saw.
TEST_F(ReaderTest, EachQuotedLineIsARowAsShown) {
  OpenBody({"a" + Repeat("日", 40), "a" + Repeat("字", 45), "b" + Repeat("日", 80) + "c"});
  ShowEntry();
  std::string quoted;
  Writing w = world.writing();
  QuoteEntry(w, world.current(), quoted);
  const std::string mark = world.settings().inyou[0];
  int row = kFirstBodyRow;
  for (size_t at = 0; at < quoted.size(); ++row) {
    const size_t end = quoted.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(quoted.substr(at, mark.size()), mark);
    EXPECT_EQ(quoted.substr(at + mark.size(), end - at - mark.size()), SjisFromUtf8(Row(row)))
        << row;
    at = end + 2;
  }
  EXPECT_EQ(row, kFirstBodyRow + Lines().count);
  EXPECT_TRUE(MarkerOn(row));
}

// The title row holds the third line up to its line end; a line longer than the
// read fills the row and the body goes on with its first character not shown,
// never with half of one.
TEST_F(ReaderTest, TheTitleRowAndATitleLineLongerThanItsRead) {
  struct Case {
    std::string title;  // "題名: " and the title make the line
    std::string row3, row4;
  };
  const std::string neko = U8(u8"ねこ");
  const Case cases[] = {
      {"t", U8(u8"題名: t"), U8(u8"本文")},
      {std::string(74, 'x'), U8(u8"題名: ") + std::string(74, 'x'), U8(u8"本文")},
      // 90 bytes; the read of 81 ends in the middle of こ.
      {Repeat("ねこ", 21), U8(u8"題名: ") + Repeat(neko.c_str(), 18) + U8(u8"ね"),
       U8(u8"こねこねこ")},
      {std::string(84, 'x'), U8(u8"題名: ") + std::string(74, 'x'), std::string(10, 'x')},
      // ね would stand on columns 79 and 80: it goes on the next row.
      {"a" + Repeat("ねこ", 20) + "ね", U8(u8"題名: a") + Repeat(neko.c_str(), 18),
       U8(u8"ねこねこね")},
  };
  for (const Case& c : cases) {
    Open(LogBuilder()
             .Message({1, "A1", "a", 3, "b", c.title, {"本文"}})
             .Message({2, "A2", "b", 3, "b", "u", {}}));
    ShowEntry();
    EXPECT_EQ(Row(3), c.row3) << c.title;
    EXPECT_TRUE(world.screen().Attributes(3, 0).underline) << c.title;
    EXPECT_TRUE(world.screen().Attributes(3, 77).underline) << c.title;
    EXPECT_EQ(Row(4), c.row4) << c.title << "\n" << world.screen().Dump();
    EXPECT_EQ(ReadBodyLine(Lines().count - 1), "本文\r\n") << c.title;
  }
}

// A lead byte at the 80th byte followed by the line end begins no character:
// it stays on its display line, and the next one is the line end.
TEST_F(ReaderTest, AStrayLeadByteBeforeTheLineEndSplitsNothing) {
  OpenBody({std::string(79, 'x') + "\xf1", "y"});
  ShowEntry();
  ASSERT_EQ(Lines().count, 3);
  EXPECT_EQ(ReadBodyLine(0), std::string(79, 'x') + "\xf1");
  EXPECT_EQ(ReadBodyLine(1), "\r\n");
  EXPECT_EQ(ReadBodyLine(2), "y\r\n");
}

// The row after the listing is not part of the entry: two empty rows close it and the marker
// follows directly.
TEST_F(ReaderTest, MailStatusListingIsFramedByEmptyRows) {
  LogBuilder log;
  log.MailStatus({"  A01234    件名一     未読", "  B05678    件名二     既読"});
  log.Line("after the listing");
  Open(log);
  ShowEntry();
  EXPECT_NE(Row(2).find(U8(u8"☆ メール送付状況☆")), std::string::npos);
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(Row(5), U8(u8"  宛先      題名                          状態"));
  EXPECT_EQ(Row(7), U8(u8"  B05678    件名二     既読"));
  EXPECT_EQ(Row(8), "");
  EXPECT_EQ(Row(9), "");
  EXPECT_TRUE(MarkerOn(10));
}

TEST_F(ReaderTest, StatusListingAfter999LinesStaysInItsTable) {
  // The heading row and 998 rows: 999 lines collected when the empty line comes.
  LogBuilder log;
  log.DownloadStatus(std::vector<std::string>(998, "  NEKO.LZH   12K   済"));
  Open(log);
  ShowEntry();
  EXPECT_EQ(Lines().count, 1002);
  for (int i = 0; i < 100; ++i) ScrollBody(ScrollStep::kHalfPageForward);
  EXPECT_EQ(Row(21), "");
  EXPECT_EQ(Row(22), "");
  EXPECT_TRUE(MarkerOn(23));
}

TEST_F(ReaderTest, TheThousandAndFirstLineIsNeverShown) {
  OpenBody(Numbered(1005));
  ShowEntry();
  EXPECT_EQ(Lines().count, 1000);
  for (int i = 0; i < 100; ++i) ScrollBody(ScrollStep::kHalfPageForward);
  EXPECT_EQ(Row(22), "line 999");
  EXPECT_TRUE(MarkerOn(23));
}

// A telegram stands in the rows above the body and does not scroll, so none of the three steps may
// write a byte.
TEST_F(ReaderTest, TelegramAndItsRows) {
  LogBuilder log;
  log.Telegram("A05678", "いぬ", "いまどこにいますか？");
  Open(log);
  ShowEntry();
  EXPECT_NE(Row(2).find(U8(u8"☆  電報 ☆")), std::string::npos);
  EXPECT_EQ(Row(4), "?" + std::string(60, '='));  // the BEL is shown, not rung
  EXPECT_EQ(Row(5), U8(u8"電報 From: A05678 いぬ (21:12)"));
  EXPECT_EQ(Row(6), U8(u8"いまどこにいますか？"));
  EXPECT_EQ(Row(7), std::string(60, '='));
  world.console().ClearWritten();
  ScrollBody(ScrollStep::kLineForward);
  ScrollBody(ScrollStep::kLineBack);
  ScrollBody(ScrollStep::kHalfPageForward);
  EXPECT_EQ(world.console().written(), "");
}

// The prompt line is skipped without leaving an empty row: "two" follows "one" directly.
TEST_F(ReaderTest, CompositionLinesAndTheMorePromptAreLeftOut) {
  OpenBody({"one", "[RET]キーを押して下さい", "two"});
  ShowEntry();
  EXPECT_EQ(Row(4), "one");
  EXPECT_EQ(Row(5), "two");
}

TEST_F(ReaderTest, DamagedIndexEndsTheProgram) {
  OpenBody({"x"});
  CloseEntryFiles(world.log());
  // The length is given because the literal holds zero bytes, at the first of which a plain
  // conversion would stop.
  world.WriteFile(kIndexFileName, std::string("\x09\0\0\0\0\0\0", 7));
  ASSERT_TRUE(OpenEntryFiles(world.log(), world.paths().index_path));
  // The statement runs in a child process, so the exit does not end the test run; the key is
  // queued inside it for the same process to read.
  EXPECT_EXIT(
      {
        world.console().Key('x');
        ShowEntry();
      },
      ::testing::ExitedWithCode(255), "");
}

}  // namespace
}  // namespace vope
