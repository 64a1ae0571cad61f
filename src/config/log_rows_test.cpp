/*
 * Checks the choice of rows by log name and the fallback of an unusable directory. Each test
 * builds a SessionWorld, changes its settings or paths and calls the function directly. Where a
 * box is expected, the check of the screen and the key that closes the box are queued before the
 * call, because the call waits for that key.
 */
#include "config/log_rows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/config/session_world.h"

namespace vope {
namespace {

using testing::SessionWorld;
using testing::U8;

// Only the prefix and the up file vary, so the up file's name tells which row was chosen.
BbsRow Row(const std::string& prefix, const std::string& up_file) {
  return BbsRow{prefix, "ID", "h", up_file, "vopehead.txt", "vopefoot.txt"};
}

TEST(BbsRows, TheFirstMatchingPrefixElseTheDefaultRow) {
  SessionWorld world;
  Settings& s = world.settings();
  struct Case {
    std::vector<BbsRow> rows;
    std::string log;
    std::string up_file;
  };
  // Order decides, not length: with "at" before "atl", atl0713.log takes 2.up. A default row
  // listed first still yields to a later match, and of two default rows the last wins. "atlantis"
  // has 8 letters and "atl.log" only 7, so that name is too short to match.
  const Case cases[] = {
      {{Row("atl", "1.up"), Row("at", "2.up"), Row("", "d.up")}, "ATL0713.LOG", "1.up"},
      {{Row("atl", "1.up"), Row("at", "2.up"), Row("", "d.up")}, "AT0101.LOG", "2.up"},
      {{Row("atl", "1.up"), Row("at", "2.up"), Row("", "d.up")}, "NET0713.LOG", "d.up"},
      {{Row("at", "2.up"), Row("atl", "1.up")}, "atl0713.log", "2.up"},
      {{Row("", "d.up"), Row("net", "n.up")}, "x.log", "d.up"},
      {{Row("", "first.up"), Row("", "last.up")}, "x.log", "last.up"},
      {{Row("atlantis", "long.up"), Row("", "d.up")}, "atl.log", "d.up"},
  };
  for (const Case& c : cases) {
    s.bbs = c.rows;
    LogRows rows;
    SelectBbsRows(world.display(), s, c.log, rows);
    EXPECT_EQ(rows.up_file, c.up_file) << c.log;
    // The index must point at the same row the file names were copied from.
    EXPECT_EQ(s.bbs[rows.bbs_row].up_file, c.up_file) << c.log;
  }
}

TEST(BbsRows, Bbs2RowsGiveTheMemberFileAndTheTitleChangeTemplate) {
  SessionWorld world;
  Settings& s = world.settings();
  // The row with the empty prefix comes first to show that bbs2 has no default row: it is passed
  // over for every name.
  s.bbs2 = {{"", "never.txt", "never.txt"},
            {"net", "net.txt", "nettres.txt"},
            {"atl", "members.txt", "vopetres.txt"}};
  LogRows rows;
  SelectBbsRows(world.display(), s, "ATL0713.LOG", rows);
  EXPECT_EQ(rows.member_file, "members.txt");
  EXPECT_EQ(rows.tres_file, "vopetres.txt");
  SelectBbsRows(world.display(), s, "net1.log", rows);
  EXPECT_EQ(rows.tres_file, "nettres.txt");
  // The same rows object still holds the net row's files here, so this shows that they are reset
  // when nothing matches.
  SelectBbsRows(world.display(), s, "other.log", rows);
  EXPECT_EQ(rows.member_file, "");
  EXPECT_EQ(rows.tres_file, "vopetres.txt");
}

TEST(BbsRows, WithoutADefaultRowTheProgramEnds) {
  SessionWorld world;
  world.settings().bbs = {Row("atl", "1.up")};
  // The program's end would end the test run too, so the block runs in a child process.
  EXPECT_EXIT(
      {
        world.console().Then([&] {
          const bool shown =
              world.screen().Row(11).find(U8(u8"「bbs」のデフォルト行が削除されています。")) !=
              std::string::npos;
          // A failed expectation in the child would not reach the parent; another exit code than
          // 255 makes a missing box fail the test.
          if (!shown) _exit(3);
        });
        world.console().Key('x');
        LogRows rows;
        SelectBbsRows(world.display(), world.settings(), "net.log", rows);
      },
      ::testing::ExitedWithCode(255), "");
}

TEST(TestDirectory, AWritableDirectoryStaysAndAMissingOneFallsBack) {
  SessionWorld world;
  std::string dir = world.dir();
  TestDirectory(world.display(), dir, "/program/");
  EXPECT_EQ(dir, world.dir());
  EXPECT_FALSE(world.Exists("qzatest.tmp"));
  // The fallback "/program/" need not exist, as only its name is taken over.
  dir = world.Path("missing/");
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(11).find(world.Path("missing/") + U8(u8"は存在しません。")),
              std::string::npos);
    EXPECT_NE(world.screen().Row(13).find(U8(u8"/program/に設定します。")), std::string::npos);
  });
  world.console().Key('x');
  TestDirectory(world.display(), dir, "/program/");
  EXPECT_EQ(dir, "/program/");
}

}  // namespace
}  // namespace vope
