/*
 * Runs the entry list against a scripted console and a simulated screen and checks the rows shown,
 * the bytes written and the result returned. A test builds a log with LogBuilder, opens it with
 * ScanAndOpen, and then either draws directly or queues keys and Then callbacks before it calls
 * RunEntryList. The callbacks run inside that call, once the list has taken the keys queued ahead
 * of them, so whatever they refer to must live until it returns, and the script must end with a
 * key that leaves the list. With 25 screen rows the list has rows 4 to 23, a page of 20 entries,
 * and the status line has row 24. Rows, columns and entries count from 0, message numbers from 1.
 */
#include "browse/entry_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "support/browse/test_world.h"
#include "write/quote.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::MailFields;
using testing::MessageFields;
using testing::TestWorld;
using testing::U8;

// Yields eight entries in the order TheLineOfEveryKind expects them on rows 4 to 11. The
// BoardResult, SearchEnd and Prompt calls only frame the entries and get no line of their own.
LogBuilder EveryKind() {
  LogBuilder log;
  log.ReadSince().BoardResult(12, 2, "雑談ボード", "検索中");
  log.Message({1230, "A01234", "ねこまた", 12, "雑談ボード", "Re:1229)こんにちは", {"本文"}});
  log.Telegram("A05678", "いぬ", "いまどこ？");
  log.BoardResult(15, 1, "ひとことボード", "検索中", true).Line("  1 A1 a : やあ");
  log.SearchEnd().FileSince().BoardResult(3, 1, "フリーソフト", "検索中");
  log.NewFile(1, "NEKO.LZH", 1234, "A0123456", "ねこの写真集です");
  log.SearchEnd().Prompt();
  log.Mail({"A01234", "ねこまた", "A09999", "じぶん", "お元気ですか", {"x"}});
  log.MailStatus({"  A01234    件名     未読"});
  log.DownloadStatus({"  NEKO.LZH   12K   済"});
  log.AccessLog({"    1  A09999   96/07/12 22:10  01 28800  Y"});
  return log;
}

// The wrappers pass the world's Browsing on. They carry the names of the functions under test and
// so hide them inside the fixture, which is why a call to the real one needs the vope:: prefix.
class ListTest : public ::testing::Test {
 protected:
  testing::VirtualScreen& screen() { return world.screen(); }
  std::string Row(int r) { return screen().Row(r); }
  void DrawListPage(int row) { vope::DrawListPage(world.browsing(), row); }
  int DrawListLine() { return vope::DrawListLine(world.browsing(), current_entry); }
  std::string ListLineText(int& kind) {
    return vope::ListLineText(world.browsing(), current_entry, kind);
  }
  ScreenResult RunEntryList() { return vope::RunEntryList(world.browsing()); }
  TestWorld world;
  // Refers into world, so it must be declared after it: members are initialised in order of
  // declaration.
  int32_t& current_entry = world.log().current_entry;
};

// Drawing the page reads every row's entry, but what the commands stand on is
// the current entry's own: its header, rows and lines stay as they were read,
// and a reply quotes its body, whatever row was drawn last.
TEST_F(ListTest, DrawingOtherRowsLeavesTheCurrentEntry) {
  // The two messages differ in handle, in the number after it and in the count of body lines, so
  // data left over from entry 1 would show in each check below.
  LogBuilder log;
  log.Message({1, "A1", "いぬ", 3, "b", "一つ目", {"犬の本文"}});
  log.Message({2, "A2", "ねこ", 4, "c", "二つ目", {"猫の本文", "二行目"}});
  world.ScanAndOpen(log);
  current_entry = 0;
  // A copy, since a reference would follow whatever the drawing changed and the comparison would
  // then always hold.
  const CurrentEntry before = world.current();
  DrawListPage(4);
  // Ends on entry 1, so the last row drawn is not the current entry's.
  for (int32_t other : {1, 0, 1}) vope::DrawListLine(world.browsing(), other);
  const CurrentEntry& after = world.current();
  EXPECT_EQ(after.header.handle, "いぬ");
  EXPECT_EQ(after.header.sec, before.header.sec);
  EXPECT_EQ(after.lines.count, before.lines.count);
  EXPECT_EQ(after.rows.size(), before.rows.size());
  std::string quoted;
  Writing w = world.writing();
  QuoteEntry(w, after, quoted);
  EXPECT_EQ(quoted, world.settings().inyou[0] + "犬の本文\r\n");
}

TEST_F(ListTest, TheLineOfEveryKind) {
  world.ScanAndOpen(EveryKind());
  DrawListPage(4);
  EXPECT_EQ(Row(4), U8(u8"M012 1230 ねこまた         Re:1229)こんにちは"));
  EXPECT_EQ(Row(5), U8(u8"電報"));
  EXPECT_EQ(Row(6), U8(u8"M015 １行ボード            ひとことボード"));
  EXPECT_EQ(Row(7), U8(u8"F003  001 NEKO.LZH         ねこの写真集です"));
  EXPECT_EQ(Row(8), U8(u8"メール    ねこまた         お元気ですか"));
  EXPECT_EQ(Row(9), U8(u8"メール送付状況"));
  EXPECT_EQ(Row(10), U8(u8"ファイルダウン状況"));
  EXPECT_EQ(Row(11), U8(u8"アクセスログリスト"));
  EXPECT_EQ(Row(12), "");
}

// Each 字 is two bytes, so a character starts at an even offset in even and at an odd offset in
// odd. One of the two therefore has a character across any given cut.
TEST_F(ListTest, TitlesAndDescriptionsAreCutWithoutHalfCharacters) {
  std::string odd = "a", even = "ab";
  for (int i = 0; i < 30; ++i) {
    odd += "字";
    even += "字";
  }
  LogBuilder log;
  log.Message({1, "A1", "h", 3, "b", even, {}});  // the 53rd byte starts a character
  log.Message({2, "A1", "ABCDEFGHIJKLMNOPQ", 3, "b", odd, {}});
  log.FileSince().BoardResult(3, 1, "x", "検索中");
  log.NewFile(1, "A.LZH", 1, "A1", even);
  world.ScanAndOpen(log);
  int kind = 0;
  // A title gets at most 53 bytes. In even, bytes 0 to 51 are "ab" and 25 whole characters, and
  // byte 52 would be half of the next one, so the text ends after 52.
  EXPECT_EQ(ListLineText(kind), "M003 0001 h                " + even.substr(0, 52));
  current_entry = 2;
  // The same cut in a file's description, but here a blank takes the place of the dropped half: 27
  // columns before it, 52 bytes and the blank make 80.
  EXPECT_EQ(ListLineText(kind), "F003  001 A.LZH            " + even.substr(0, 52) + " ");
  // A 17-byte handle is shown whole; the line then ends at column 80.
  current_entry = 1;
  // The title normally starts at column 27; a 17-byte handle moves it to 28. In odd, 53 bytes are
  // "a" and 26 whole characters, so nothing is dropped and the text is 81 bytes long, one more
  // than the screen is wide.
  EXPECT_EQ(ListLineText(kind), "M003 0002 ABCDEFGHIJKLMNOPQ " + odd.substr(0, 53));
  world.console().ClearWritten();
  DrawListLine();
  // Drawing stops at column 80: 28 columns and 51 bytes of title make 79, the next character would
  // need two more, and a blank fills the last column.
  EXPECT_EQ(world.console().written(), "M003 0002 ABCDEFGHIJKLMNOPQ " + odd.substr(0, 51) + " ");
}

// Every ESC written begins a whole sequence: CSI parameters and a final byte.
bool OnlyWholeSequences(const std::string& out) {
  for (size_t i = out.find('\x1b'); i != std::string::npos; i = out.find('\x1b', i + 1)) {
    size_t k = i + 1;
    if (k >= out.size() || out[k] != '[') return false;
    // The cast is needed because isdigit and isalpha are undefined for negative values, which
    // bytes from 0x80 up become where char is signed.
    for (++k; k < out.size() &&
              (std::isdigit(static_cast<unsigned char>(out[k])) || out[k] == ';' || out[k] == '?');
         ++k) {
    }
    // Running off the end means the sequence was cut; another byte here, such as a padding blank,
    // means its final letter was replaced.
    if (k >= out.size() || !std::isalpha(static_cast<unsigned char>(out[k]))) return false;
  }
  return true;
}

TEST_F(ListTest, AColourSequenceAtColumn80IsNeverCut) {
  LogBuilder log;
  // The title is 53 bytes, so the title limit keeps it whole. It starts at column 28, which puts
  // \x8c at 76, ESC at 77 and the closing m at 80, just off the row. The \x8c is also the first
  // half of a two-byte character, so code that pairs it with the next byte would miss the ESC.
  log.Message({1, "A1", std::string(30, 'h'), 3, "b", std::string(48, 't') + "\x8c\x1b[1m", {}});
  world.ScanAndOpen(log);
  world.console().ClearWritten();
  DrawListPage(4);
  EXPECT_TRUE(OnlyWholeSequences(world.console().written()));
  // The handle of 17 bytes fills its field; the title follows it to column 76.
  EXPECT_EQ(screen().Text(4, 10, 18), std::string(17, 'h') + " ");
  EXPECT_EQ(screen().Text(4, 28, 48), std::string(48, 't'));
  // Neither the lone half character nor any part of the sequence is left in the last four columns.
  EXPECT_EQ(screen().Text(4, 76, 4), "    ");
}

TEST_F(ListTest, ControlBytesInLogTextAreShownAsQuestionMarks) {
  LogBuilder log;
  log.Message({1, "A1", "ね\x1b[2Jこ", 3, "b", "題\x07\x1b[31m赤\x1b[0m", {}});
  world.ScanAndOpen(log);
  world.console().ClearWritten();
  DrawListPage(4);
  // The erase sequence in the handle loses its ESC to a question mark and stays as plain text,
  // while the colour sequences in the title take no columns.
  EXPECT_EQ(Row(4), U8(u8"M003 0001 ね?[2Jこ         題?赤"));
  EXPECT_EQ(world.console().written().find("\x07"), std::string::npos);
  // Column 30 is 赤: the title starts at 27, 題 takes two columns and the question mark one.
  EXPECT_EQ(world.screen().Attributes(4, 30).foreground, 1);  // the colour sequence passes
}

// Message n is entry n - 1, so on a page that starts at the first entry, row r shows message r -
// 3.
LogBuilder Messages(int count) {
  LogBuilder log;
  for (int i = 0; i < count; ++i) {
    log.Message({i + 1, "A1", "ねこ", 3, "b", "題" + std::to_string(i + 1), {"本文"}});
  }
  return log;
}

// The row as drawn for message n of Messages, the number padded to four digits: 5 gives 0005. n
// must stay below 10000, since the count of zeros is unsigned and would wrap.
std::string MessageRow(int n) {
  return U8(u8"M003 ") + std::string(4 - std::to_string(n).size(), '0') + std::to_string(n) +
         U8(u8" ねこ             題") + std::to_string(n);
}

TEST_F(ListTest, PageWithTheCurrentLineMarkedAndItsHeaderAbove) {
  world.ChangeOptions([&](ScreenOptions& o) { o.select = 1; });
  world.ScanAndOpen(Messages(25));
  world.console().Then([&] {
    for (int r = 4; r <= 23; ++r) EXPECT_EQ(Row(r), MessageRow(r - 3)) << r;
    // 8 characters of name, 67 blanks and 4 of count end the text at column 78.
    EXPECT_EQ(Row(24), "test.log" + std::string(67, ' ') + "1/25");  // the status line
    EXPECT_TRUE(screen().Attributes(4, 0).reverse);
    // The highlight runs to the last column, well past the end of the text.
    EXPECT_TRUE(screen().Attributes(4, 79).reverse);
    EXPECT_FALSE(screen().Attributes(5, 0).reverse);
    EXPECT_EQ(Row(1), "Message  #1 is from: A1 " + U8(u8"ねこ"));
    EXPECT_EQ(Row(3), U8(u8"題名: 題1"));
    EXPECT_TRUE(screen().Attributes(3, 77).underline);
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(), ScreenResult::kToChooser);
}

TEST_F(ListTest, ScrollsAtBothEdgesByOneLine) {
  world.ChangeOptions([&](ScreenOptions& o) { o.select = 1; });
  world.ScanAndOpen(Messages(25));
  // The first callback runs after the list has drawn itself, so clearing here leaves only what the
  // keys write.
  world.console().Then([&] { world.console().ClearWritten(); });
  // 0x48 is the scan code of the Up arrow; on the first entry it must write nothing at all.
  world.console().Extended(0x48).Then([&] { EXPECT_EQ(world.console().writes(), 0); });
  // 19 steps take the highlight from row 4 to row 23 without scrolling.
  for (int i = 0; i < 19; ++i) world.console().Key('2');
  world.console().Then([&] {
    EXPECT_EQ(Row(23), MessageRow(20));
    EXPECT_TRUE(screen().Attributes(23, 0).reverse);
    world.console().ClearWritten();
  });
  world.console().Key('2').Then([&] {
    EXPECT_EQ(Row(4), MessageRow(2));
    EXPECT_EQ(Row(23), MessageRow(21));
    EXPECT_TRUE(screen().Attributes(23, 0).reverse);
    EXPECT_FALSE(screen().Attributes(22, 0).reverse);
    const std::string& out = world.console().written();
    // Sequences count rows from 1, so 5;1 is row 4: deleting that line moves the list up and frees
    // row 23 for message 21.
    EXPECT_NE(out.find("\x1b[5;1H\x1b[M"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[2K"), std::string::npos);  // no page redraw
  });
  // 19 + 1 + 4 steps down from message 1 reach message 25, the last.
  for (int i = 0; i < 4; ++i) world.console().Key('2');
  world.console().Then([&] {
    EXPECT_EQ(Row(23), MessageRow(25));
    world.console().ClearWritten();
  });
  world.console().Key('2').Then([&] { EXPECT_EQ(world.console().writes(), 0); });
  for (int i = 0; i < 19; ++i) world.console().Key('8');
  world.console().Then([&] {
    EXPECT_EQ(Row(4), MessageRow(6));
    world.console().ClearWritten();
  });
  world.console().Key('8').Then([&] {
    EXPECT_EQ(Row(4), MessageRow(5));
    EXPECT_EQ(Row(23), MessageRow(24));
    EXPECT_TRUE(screen().Attributes(4, 0).reverse);
    // Row 23 is erased before the line is inserted at row 4, so what the insert pushes down from
    // there is blank.
    EXPECT_NE(world.console().written().find("\x1b[24;1H\x1b[2K\x1b[5;1H\x1b[L"),
              std::string::npos);
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(), ScreenResult::kToChooser);
}

TEST_F(ListTest, RightWithThreeEntriesShowsTheLastOnRow4) {
  world.ScanAndOpen(Messages(3));
  // Right adds a page to the current entry and stops at the last: 0 + 20 becomes 2. The highlight
  // row stays 4, so the entries before it are off the page.
  world.console().Key('6').Then([&] {
    EXPECT_EQ(Row(4), MessageRow(3));
    EXPECT_EQ(Row(5), "");
    EXPECT_EQ(current_entry, 2);
  });
  world.console().Key('2').Then([&] { EXPECT_EQ(current_entry, 2); });
  world.console().Key('f');
  EXPECT_EQ(RunEntryList(), ScreenResult::kToChooser);
}

TEST_F(ListTest, LeftFromEntry5OnRow9) {
  world.ScanAndOpen(Messages(30));
  for (int i = 0; i < 5; ++i) world.console().Key('2');
  // 5 - 20 stops at entry 0, which keeps row 9; the five rows above it have no entry to show.
  world.console().Key('4').Then([&] {
    EXPECT_EQ(current_entry, 0);
    for (int r = 4; r <= 8; ++r) EXPECT_EQ(Row(r), "") << r;
    EXPECT_EQ(Row(9), MessageRow(1));
  });
  world.console().Key('6').Then([&] {
    EXPECT_EQ(current_entry, 20);
    EXPECT_EQ(Row(9), MessageRow(21));
    // Row 4 lies five rows above message 21, hence message 16.
    EXPECT_EQ(Row(4), MessageRow(16));
  });
  world.console().Key(0x1B);
  RunEntryList();
}

// A page drawn again shows its own entries, also where entries far apart
// were drawn between (entries 0 and 128 come and go in turn here).
TEST_F(ListTest, PagesDrawnAgainShowTheirOwnEntries) {
  world.ScanAndOpen(Messages(150));
  auto expect_page = [&](int first) {
    // first is copied because the callback runs long after expect_page has returned.
    world.console().Then([&, first] {
      // The last page starts at entry 140 and holds ten messages, so only rows 4 to 13 are
      // compared there.
      for (int r = 4; r <= 23 && first + r - 3 <= 150; ++r) {
        EXPECT_EQ(Row(r), MessageRow(first + r - 3)) << "page of " << first << ", row " << r;
      }
    });
  };
  for (int page = 1; page <= 7; ++page) {
    world.console().Key('6');
    expect_page(page * 20);
  }
  for (int page = 6; page >= 0; --page) {
    world.console().Key('4');
    expect_page(page * 20);
  }
  // Moves within the page, from entry 4 back to 3, must leave the rows as they are.
  world.console().Keys("2222").Key('8');
  expect_page(0);
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(), ScreenResult::kToChooser);
}

// Page Down and Page Up move as Right and Left do, the row kept; Home goes to
// the first entry on the first row, End to the last on the last row.
TEST_F(ListTest, PagingKeysPageAndGoToTheFirstAndTheLastEntry) {
  world.ChangeOptions([&](ScreenOptions& o) { o.select = 1; });
  world.ScanAndOpen(Messages(45));
  for (const testing::PagingKeys& k : testing::kPagingKeys) {
    auto expect_at = [&](int32_t entry, int row) {
      // entry and row are copied, as the callbacks run after the loop. k may be used by reference
      // because it names an element of kPagingKeys, not a local copy.
      world.console().Then([&, entry, row] {
        EXPECT_EQ(current_entry, entry) << k.terminal;
        EXPECT_EQ(Row(row), MessageRow(entry + 1)) << k.terminal;
        EXPECT_TRUE(screen().Attributes(row, 0).reverse) << k.terminal << " " << row;
      });
    };
    world.console().Sent("22");
    expect_at(2, 6);
    world.console().Sent(k.page_down);
    expect_at(22, 6);
    // From 22 the first press gives 42 and the second would give 62, which stops at 44.
    world.console().Sent(k.page_down).Sent(k.page_down);
    expect_at(44, 6);  // not beyond the last entry
    world.console().Sent(k.page_up);
    expect_at(24, 6);
    world.console().Sent(k.home);
    expect_at(0, 4);
    world.console().Then([&] { EXPECT_EQ(Row(5), MessageRow(2)); });
    world.console().Sent(k.end);
    expect_at(44, 23);
    // With entry 44 on row 23, row 4 holds entry 44 - 19 = 25, message 26.
    world.console().Then([&] { EXPECT_EQ(Row(4), MessageRow(26)); });
    // 44, 24, 4, then 0, with row 23 kept throughout.
    world.console().Sent(k.page_up).Sent(k.page_up).Sent(k.page_up);
    expect_at(0, 23);  // rows above the first entry stay empty, as after Left
    world.console().Then([&] { EXPECT_EQ(Row(22), ""); });
    // Puts the list back on entry 0 and row 4, where the next terminal's round expects to start.
    world.console().Sent(k.home);
  }
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(), ScreenResult::kToChooser);
}

// End on a list shorter than a page leaves it where it stands on the page.
TEST_F(ListTest, EndOnAShortListStandsOnItsLastRow) {
  world.ScanAndOpen(Messages(3));
  world.console().Sent("\x1b[F").Then([&] {
    EXPECT_EQ(current_entry, 2);
    // Unlike Right on the same three entries, which would bring the last one to row 4.
    EXPECT_EQ(Row(4), MessageRow(1));
    EXPECT_EQ(Row(6), MessageRow(3));
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(), ScreenResult::kToChooser);
}

// The last row says the log and the entry of the count, at 25 and at 40 rows,
// and is empty with status_line = 0; the rows above it are the same either way.
TEST(ListStatusLine, TheLogAndTheEntryOnTheLastRow) {
  for (int rows : {25, 40}) {
    std::vector<std::string> shown[2];
    for (bool status_line : {false, true}) {
      TestWorld world(rows);
      world.UseScreen(rows, status_line);
      world.ScanAndOpen(Messages(200), "neko-2026-08-01.log");
      const int last = rows - 1;
      const std::string name = "neko-2026-08-01.log";
      auto status = [&](const char* place) {
        // Name, blanks and count fill 79 columns.
        return status_line ? name + std::string(79 - name.size() - strlen(place), ' ') + place : "";
      };
      world.console().Then([&] { EXPECT_EQ(world.screen().Row(last), status("1/200")) << rows; });
      world.console().Keys("2").Then(
          [&] { EXPECT_EQ(world.screen().Row(last), status("2/200")) << rows; });
      world.console().Keys("6").Then([&] {
        // Entry 2 of the count plus a page: 20 rows at 25, 35 rows at 40.
        EXPECT_EQ(world.screen().Row(last), status(rows == 25 ? "22/200" : "37/200")) << rows;
      });
      world.console().Sent("\x1b[F").Then([&] {
        EXPECT_EQ(world.screen().Row(last), status("200/200")) << rows;
        // Kept by status_line, so that the two runs at the same height can be compared after the
        // inner loop.
        for (int r = 0; r < last; ++r) shown[status_line].push_back(world.screen().Row(r));
      });
      // Scrolling by a line delete and a line insert keeps it on its row.
      const int page = rows - 5;
      world.console().Sent("\x1b[H");
      // One step fewer reaches the bottom row; the last one scrolls, so message page + 1 stands
      // there.
      for (int i = 0; i < page; ++i) world.console().Sent("\x1b[B");
      world.console().Then([&] {
        EXPECT_EQ(world.screen().Row(last - 1), MessageRow(page + 1)) << rows;
        EXPECT_EQ(world.screen().Row(last), status((std::to_string(page + 1) + "/200").c_str()));
      });
      // The same way back: the last step inserts a line at the top, which brings message 1 to row
      // 4 and leaves message page at the bottom.
      for (int i = 0; i < page; ++i) world.console().Sent("\x1b[A");
      world.console().Then([&] {
        EXPECT_EQ(world.screen().Row(4), MessageRow(1)) << rows;
        EXPECT_EQ(world.screen().Row(last - 1), MessageRow(page)) << rows;
        EXPECT_EQ(world.screen().Row(last), status("1/200")) << rows;
      });
      world.console().Key(0x1B);
      EXPECT_EQ(vope::RunEntryList(world.browsing()), ScreenResult::kToChooser);
    }
    EXPECT_EQ(shown[0], shown[1]) << rows;
  }
}

TEST_F(ListTest, QuitAsksFirst) {
  world.ScanAndOpen(Messages(2));
  world.console().Key('q').Then(
      [&] { EXPECT_NE(Row(11).find(U8(u8"終了してよろしいですか？")), std::string::npos); });
  // With two entries row 11 lies below the list, so it is empty again once the box is gone.
  world.console().Key('n').Then([&] { EXPECT_EQ(Row(11), ""); });
  world.console().Key('Q').Key('y');
  EXPECT_EQ(RunEntryList(), ScreenResult::kEndProgram);
}

TEST_F(ListTest, ReaderKeepsTheHighlightRow) {
  world.ChangeOptions([&](ScreenOptions& o) { o.select = 1; });
  world.ScanAndOpen(Messages(30));
  world.console().Keys("222").Key('\r').Then([&] { EXPECT_EQ(Row(4), U8(u8"本文")); });
  // Enter in the reader goes on to entry 4. Back in the list that entry takes row 7, where entry 3
  // stood, so the page has moved by one entry and the highlight has not.
  world.console().Key('\r').Key(0x1B).Then([&] {
    EXPECT_EQ(current_entry, 4);
    EXPECT_EQ(Row(7), MessageRow(5));
    EXPECT_TRUE(screen().Attributes(7, 0).reverse);
    EXPECT_FALSE(screen().Attributes(8, 0).reverse);
  });
  world.console().Key('p').Key('f');
  EXPECT_EQ(RunEntryList(), ScreenResult::kToChooser);
}

TEST_F(ListTest, KeysOfLaterScreensDoNothing) {
  world.ScanAndOpen(Messages(2));
  world.console().Then([&] { world.console().ClearWritten(); });
  world.console().Keys("LEDZ09").Then([&] { EXPECT_EQ(world.console().writes(), 0); });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(), ScreenResult::kToChooser);
}

TEST_F(ListTest, YWithHighlightingOffDoesNothing) {
  world.settings().ayanami = 0;
  world.ApplySettings();
  // Two names, so that a y that took effect would have a second one to move youbun_index to.
  world.settings().youbun = {"test.you", "other.you"};
  world.ScanAndOpen(Messages(2));
  world.console().Then([&] { world.console().ClearWritten(); });
  world.console().Key('y').Then([&] {
    EXPECT_EQ(world.console().writes(), 0);
    EXPECT_EQ(world.choices().youbun_index, 0);
    EXPECT_EQ(world.display().keywords().count(), 0u);
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(), ScreenResult::kToChooser);
}

}  // namespace
}  // namespace vope
