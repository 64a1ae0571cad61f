/*
 * Checks the header fields against logs composed line by line with LogBuilder. HeaderTest scans
 * such a log, points current_entry at an entry and reads its header into h; a test can then move
 * current_entry and call ReadHeader again without a new scan. MemberTest adds a member file to the
 * same world, which is consulted only when a test asks for it. ApplyReplyRule is tested directly
 * on strings, without a log.
 */
#include "log/entry_header.h"

#include <gtest/gtest.h>

#include "log/open_log.h"
#include "support/log/log_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::LogWorld;
using testing::MailFields;
using testing::MessageFields;
using testing::U8;

TEST(ReplyRule, Cases) {
  struct Case {
    std::string text;
    std::string title;
    int re_num;
  };
  // The number counts only with its ")" at offset 1 to 4 behind "Re:". In "Re:123456)" it is at 6
  // and in "Re:)" at 0, so both keep the parenthesis in the title. A bare "Re:" and a lower-case
  // "re:" are left untouched.
  const Case cases[] = {
      {"Re:12)こんにちは", "こんにちは", 12},
      {"Re:1229)こんにちは", "こんにちは", 1229},
      {"Re:こんにちは", "こんにちは", 0},
      {"Re:", "Re:", 0},
      {"Re:123456)題", "123456)題", 0},
      {"Re:)題", ")題", 0},
      {"re:12)題", "re:12)題", 0},
      {"題名そのまま", "題名そのまま", 0},
      {"Re:12)" + std::string(70, 'x'), std::string(64, 'x'), 12},
  };
  for (const Case& c : cases) {
    std::string title;
    // Starts at a value no case expects, so a rule that failed to write 0 would show.
    int16_t re_num = -1;
    ApplyReplyRule(c.text, title, re_num);
    EXPECT_EQ(title, c.title) << c.text;
    EXPECT_EQ(re_num, c.re_num) << c.text;
  }
}

class HeaderTest : public ::testing::Test {
 protected:
  // Scans the log and reads entry n's header.
  int Read(const LogBuilder& log, int n, bool members = false) {
    world.ScanAndOpen(log);
    world.log().current_entry = n;
    return ReadHeader(members);
  }
  // The current entry's header, with the member file's names as the writers
  // take them; returns its kind.
  int ReadHeader(bool members = false) {
    const int kind = ReadIndexRecordAt(world.log(), current_entry).kind;
    h = ReadEntryHeader(world.log(), current_entry, world.settings().default_keisyo);
    // As well as the test asking for it, the kind has to take member names and a member file has
    // to be set.
    if (members && TakesMemberNames(kind) && !world.log().rows.member_file.empty()) {
      LookupMember(h, world.display(), world.dir() + world.log().rows.member_file);
    }
    return kind;
  }
  LogWorld world;
  // A reference into world's log, so world has to be declared before it. The tests count on
  // ScanAndOpen keeping the same log object.
  int32_t& current_entry = world.log().current_entry;
  EntryHeader h;
};

TEST_F(HeaderTest, BoardMessage) {
  LogBuilder log;
  log.ReadSince().BoardResult(12, 1, "雑談ボード", "検索中");
  log.Message({1230, "A01234", "ねこまた", 12, "雑談ボード", "Re:1229)こんにちは", {"本文"}});
  EXPECT_EQ(Read(log, 0), kBoardMessage);
  EXPECT_EQ(h.num, 1230);
  EXPECT_EQ(h.id, "A01234");
  EXPECT_EQ(h.handle, "ねこまた");
  EXPECT_EQ(h.sec, 12);
  EXPECT_EQ(h.title, "こんにちは");
  EXPECT_EQ(h.re_num, 1229);
  EXPECT_EQ(h.keisyo, "さん");
  EXPECT_EQ(h.brd_name.substr(0, 10), "雑談ボード");
  // Five double-byte characters are 10 bytes, so the last one ends at index 9. The two checks on
  // the name allow blanks behind it.
  EXPECT_EQ(h.brd_name.find_last_not_of(' '), 9u);
}

TEST_F(HeaderTest, MailHandleEndsBeforeTo) {
  LogBuilder log;
  log.Mail({"A01234", "ねこ", "A09999", "じぶん", "お元気ですか", {"x"}});
  log.Mail({"A01234", "ねこ to", "A09999", "じぶん", "二通目", {"x"}});
  EXPECT_EQ(Read(log, 0), kPrivateMail);
  EXPECT_EQ(h.handle, "ねこ");
  EXPECT_EQ(h.id, "A01234");
  // Mail names no board, so sec stays 0 and the board name comes out empty.
  EXPECT_EQ(h.sec, 0);
  EXPECT_EQ(h.title, "お元気ですか");
  EXPECT_EQ(h.brd_name, "");
  current_entry = 1;
  ReadHeader();
  EXPECT_EQ(h.handle, "ねこ");  // the first " to" ends it
  EXPECT_EQ(h.title, "二通目");
}

// 17 letters and CR LF just fill the 19 bytes. 19 letters fill them alone, and the two bytes
// dropped as a line end are then R and S, so both handles come out the same.
TEST_F(HeaderTest, LongHandleIsCutBy19ByteRead) {
  LogBuilder log;
  log.Message({7, "A1", "ABCDEFGHIJKLMNOPQ", 3, "b", "t", {}});
  log.Message({8, "A1", "ABCDEFGHIJKLMNOPQRS", 3, "b", "t", {}});
  Read(log, 0);
  EXPECT_EQ(h.handle, "ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(h.sec, 3);
  current_entry = 1;
  ReadHeader();
  EXPECT_EQ(h.handle, "ABCDEFGHIJKLMNOPQ");
}

TEST_F(HeaderTest, NewFileNotice) {
  LogBuilder log;
  log.FileSince().BoardResult(3, 2, "フリーソフト", "検索中");
  log.NewFile(1, "NEKO.LZH", 1234, "A0123456", "ねこの写真集です");
  EXPECT_EQ(Read(log, 0), kNewFileNotice);
  // The area comes from the index record, which the scan filled from the listing's heading; the
  // header reader does not look for it in the notice.
  EXPECT_EQ(h.sec, 3);
  EXPECT_EQ(h.num, 1);
  EXPECT_EQ(h.title, "NEKO.LZH");
  EXPECT_EQ(h.id, "A0123456");
  EXPECT_EQ(h.handle, "");
  EXPECT_EQ(h.brd_name.substr(0, 12), "フリーソフト");
}

TEST_F(HeaderTest, OneLineBoardTakesTheBoardName) {
  LogBuilder log;
  log.ReadSince().BoardResult(15, 1, "ひとことボード", "検索中", true).Line("  1 A1 a : やあ");
  EXPECT_EQ(Read(log, 0), kOneLineBoard);
  EXPECT_EQ(h.sec, 15);
  // Such a listing has no single sender or message number, so these fields keep their defaults,
  // and the title repeats the board name.
  EXPECT_EQ(h.num, 0);
  EXPECT_EQ(h.id, "");
  EXPECT_EQ(h.title.substr(0, 14), "ひとことボード");
  EXPECT_EQ(h.title, h.brd_name);
}

// A telegram names no board: its header's sec is 0 whatever was read before
// (the seek takes it for the board it passes through).
TEST_F(HeaderTest, ATelegramNamesNoBoard) {
  LogBuilder log;
  log.Message({5, "A1", "a", 7, "b", "t", {"x"}});
  log.Telegram("A05678", "いぬ", "いまどこ？");
  world.ScanAndOpen(log);
  current_entry = 0;
  ReadHeader();
  current_entry = 1;
  EXPECT_EQ(ReadHeader(), kTelegram);
  EXPECT_FALSE(NamesItsBoard(kTelegram));
  EXPECT_EQ(h.sec, 0);
  // Only the length limits are asserted for a telegram's ID and handle, not their contents.
  EXPECT_LE(h.id.size(), kIdLimit);
  EXPECT_LE(h.handle.size(), kHandleLimit);
}

// The ID is 11 letters and two double-byte characters, 15 bytes in all. A cut at 12 would fall
// inside 日, so the whole character goes and 11 bytes remain.
TEST_F(HeaderTest, OverlongIdIsCutWithoutSplittingACharacter) {
  LogBuilder log;
  log.Message({5, "ABCDEFGHIJK日本", "a", 7, "b", "t", {"x"}});
  Read(log, 0);
  EXPECT_EQ(h.id, "ABCDEFGHIJK");
}

// The message's own section line carries the name "b", yet brd_name stays empty: the name is
// looked up from board listings, and this log has none for 99.
TEST_F(HeaderTest, BoardNeverListedGivesAnEmptyName) {
  LogBuilder log;
  log.Message({5, "A1", "a", 99, "b", "t", {"x"}});
  Read(log, 0);
  EXPECT_EQ(h.sec, 99);
  EXPECT_EQ(h.brd_name, "");
}

// Each line of the member file serves a case: a comment holding both "=" and ">", a blank line, an
// ID in lower case, blanks around "=", and missing handles or honorifics. A reader that took the
// comment for an entry or stopped at the blank line would miss the IDs below.
class MemberTest : public HeaderTest {
 protected:
  void SetUp() override {
    world.log().rows.member_file = "members.txt";
    world.WriteFile("members.txt",
                    "; comment=x>y\r\n"
                    "\r\n"
                    "a01234=ねこまた様>殿\r\n"
                    "B05678 = >*\r\n"
                    "C09012=うさぎ>\r\n"
                    "D1=\r\n");
  }
  // Logs a single message from this sender, so the header read is that of entry 0.
  void ReadSender(const std::string& id, const std::string& handle, bool members = true) {
    LogBuilder log;
    log.Message({5, id, handle, 7, "b", "t", {"x"}});
    Read(log, 0, members);
  }
};

// The file has "a01234", which LookupMember raises to upper case before comparing.
TEST_F(MemberTest, ReplacesHandleAndHonorificAlsoAfterABlankLine) {
  ReadSender("A01234", "ねこ");
  EXPECT_EQ(h.handle, "ねこまた様");
  EXPECT_EQ(h.keisyo, "殿");
}

// In "B05678 = >*" the blanks are dropped, so the ID matches and the handle token is empty.
TEST_F(MemberTest, StarMeansNoHonorificAndEmptyHandleKeepsTheLogs) {
  ReadSender("B05678", "いぬ");
  EXPECT_EQ(h.handle, "いぬ");
  EXPECT_EQ(h.keisyo, "");
}

TEST_F(MemberTest, NothingAfterTheMarkKeepsTheDefault) {
  ReadSender("C09012", "う");
  EXPECT_EQ(h.handle, "うさぎ");
  EXPECT_EQ(h.keisyo, "さん");
}

// The reverse of the lower-case line in the file: the log's ID is compared as it stands.
TEST_F(MemberTest, LowerCaseInTheLogDoesNotMatch) {
  ReadSender("a01234", "ねこ");
  EXPECT_EQ(h.handle, "ねこ");
  EXPECT_EQ(h.keisyo, "さん");
}

TEST_F(MemberTest, NotConsultedWithoutUseMembers) {
  ReadSender("A01234", "ねこ", false);
  EXPECT_EQ(h.handle, "ねこ");
}

TEST_F(MemberTest, MissingFileShowsItsBoxAndKeepsTheLogsHandle) {
  world.log().rows.member_file = "none.txt";
  LogBuilder log;
  log.Message({5, "A01234", "ねこ", 7, "b", "t", {"x"}});
  world.ScanAndOpen(log);
  // The script is queued before the lookup because ReadHeader itself brings up the box. The checks
  // run while it is on the screen, then the key dismisses it.
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"メンバーファイル")), std::string::npos);
    EXPECT_NE(world.screen().Row(13).find(U8(u8"none.txt が見つかりません")), std::string::npos);
  });
  world.console().Key('x');
  current_entry = 0;
  ReadHeader(true);
  EXPECT_EQ(h.handle, "ねこ");
  // Without this, a box that never appeared would leave the queued checks unrun and the test would
  // still pass.
  EXPECT_TRUE(world.console().ScriptDone());
}

}  // namespace
}  // namespace vope
