/*
 * Drives the log loop, the chooser's up file review and its file editing through a scripted
 * console, and checks the screen, the files left behind and the results returned. A test queues
 * keys, and a callback queued between them looks at the screen while the code waits for its next
 * key, so the script must match the order of waits exactly. TestWorld supplies the session, write
 * state, choices, marks and log that the calls share. The editor is replaced by small shell
 * commands whose traces show what it was given and whether it ran.
 */
#include "app/log_loop.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/instance_lock.h"
#include "support/browse/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::TestWorld;
using testing::U8;

// The x leaves the count screen, so the callback runs in the entry list, where the index file must
// still exist. After q and its y, the index file is gone and both handles in the open log are
// empty.
TEST(LogLoop, ATurnScansBrowsesAndDeletesTheIndex) {
  TestWorld world;
  LogBuilder log;
  log.Message({}).Message({});
  log.WriteTo(world.Path("a.log"));
  world.log().log_path = world.Path("a.log");
  world.console().Key('x').Then([&] {
    EXPECT_TRUE(world.Exists("vopelog.tmp"));
    EXPECT_EQ(world.screen().Row(4).substr(0, 9), "M001 0001");
  });
  world.console().Key('q').Key('y');
  EXPECT_EQ(
      RunTurn(world.session(), world.write_state(), world.choices(), world.marks(), world.log()),
      ScreenResult::kEndProgram);
  EXPECT_FALSE(world.Exists("vopelog.tmp"));
  EXPECT_FALSE(world.log().log);
  EXPECT_FALSE(world.log().index);
}

// The scan succeeds here and the later open for browsing fails, so two keys are needed: one for
// the count screen and one for the box. The index file made by the scan must go on this path too.
TEST(LogLoop, ALogGoneBeforeBrowsingShowsItsBoxAndLeavesTheLog) {
  TestWorld world;
  LogBuilder log;
  log.Message({});
  log.WriteTo(world.Path("a.log"));
  world.log().log_path = world.Path("a.log");
  // The count screen waits for its key; meanwhile the log goes away.
  world.console().Then([&] { std::remove(world.Path("a.log").c_str()); });
  world.console().Key('x').Then([&] {
    EXPECT_NE(world.screen().Row(13).find(U8(u8"a.log が見つかりません")), std::string::npos)
        << world.screen().Dump();
  });
  world.console().Key('x');
  EXPECT_EQ(
      RunTurn(world.session(), world.write_state(), world.choices(), world.marks(), world.log()),
      ScreenResult::kToChooser);
  EXPECT_FALSE(world.Exists("vopelog.tmp"));
}

// The scan itself fails, so no count screen comes and the single x answers the box. The box's row
// can still be read after the turn returns.
TEST(LogLoop, AMissingLogShowsItsBoxAndLeavesTheLog) {
  TestWorld world;
  world.log().log_path = world.Path("none.log");
  world.console().Key('x');
  EXPECT_EQ(
      RunTurn(world.session(), world.write_state(), world.choices(), world.marks(), world.log()),
      ScreenResult::kToChooser);
  EXPECT_NE(world.screen().Row(13).find(U8(u8"none.log が見つかりません")), std::string::npos);
}

// The chooser makes its directory current; each test gets its own back.
class LogLoopTest : public ::testing::Test {
 protected:
  LogLoopTest() : kept(std::filesystem::current_path()) {}
  // The destructor body runs before the members are destroyed, so the process has left the world's
  // directory by the time world goes.
  ~LogLoopTest() override { std::filesystem::current_path(kept); }
  std::string Shows(int row) { return world.screen().Row(row); }
  std::filesystem::path kept;
  TestWorld world;
};

// Without logdir the chooser starts where the user is: in the directory of
// the log named on the command line (or the directory named), else in the
// current directory.
TEST_F(LogLoopTest, TheChoosersFirstDirectory) {
  std::filesystem::create_directory(world.Path("logs"));
  std::filesystem::current_path(world.dir());
  // Read back from the system instead of taken from world.dir(), since the system may spell the
  // same directory differently, for instance when a symbolic link leads to it.
  const std::string here = std::filesystem::current_path().string() + "/";
  struct Case {
    std::string logdir, first_log, listed;
  };
  // A directory that does not exist is still taken from the log's name, as with gone/a.log, and a
  // path through .. comes out normalised. The bare name logs counts as a directory because it was
  // created above. In the last row a set logdir wins over the log's own directory.
  const Case cases[] = {
      {"", "", here},
      {"", "a.log", here},
      {"", "logs/a.log", here + "logs/"},
      {"", "logs/../logs/a.log", here + "logs/"},
      {"", "gone/a.log", here + "gone/"},
      {"", "logs", here + "logs/"},
      {"", "/var/log/a.log", "/var/log/"},
      {"/srv/logs/", "logs/a.log", "/srv/logs/"},
  };
  for (const Case& c : cases) {
    world.settings().logdir = c.logdir;
    EXPECT_EQ(StartChooser(world.session(), c.first_log).logdir, c.listed) << c.first_log;
  }
}

// An empty log name sends the loop straight to the chooser, where q and y end it without a turn.
TEST_F(LogLoopTest, WithoutALogTheChooserComesFirstAndItsQuitEndsTheLoop) {
  std::filesystem::create_directory(world.Path("logs"));
  std::filesystem::current_path(world.Path("logs"));
  LogBuilder().Message({}).WriteTo(world.Path("logs/a.log"));
  world.console().Then([&] {
    EXPECT_NE(Shows(1).find("File Mask : [ *.LOG ]"), std::string::npos) << Shows(1);
    EXPECT_EQ(world.screen().Text(4, 3, 13), "        ./   ");
    EXPECT_EQ(world.screen().Text(4, 33, 13), "a       .log ");
  });
  world.console().Keys("qy");
  RunLogLoop(world.session(), world.write_state(), world.choices(), "");
  EXPECT_EQ(world.console().written().find("Push any key."), std::string::npos);  // no scan
  // canonical resolves symbolic links, so both sides name the directory in the same form.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(world.Path("logs")));
}

TEST_F(LogLoopTest, ALogThatCannotBeOpenedGoesToTheChooserAndEachLogLeftComesBack) {
  // The row named atl is the one that atl0713.log picks, which makes atl.up its up file; a.log
  // falls to the default row.
  world.settings().bbs.push_back(
      BbsRow{"atl", "A01234", "ねこ", "atl.up", "vopehead.txt", "vopefoot.txt"});
  world.settings().logdir = world.Path("logs/");
  std::filesystem::create_directory(world.Path("logs"));
  LogBuilder().Message({}).WriteTo(world.Path("logs/a.log"));
  LogBuilder().Message({}).WriteTo(world.Path("logs/atl0713.log"));
  // Without updir each log's up file lies beside it.
  world.WriteFile("logs/atl.up", "earlier\r\n");
  world.console().Then(
      [&] { EXPECT_NE(Shows(13).find(U8(u8"none.log が見つかりません")), std::string::npos); });
  world.console().Key('x').Then([&] {  // the chooser of logdir
    EXPECT_NE(Shows(2).find("/logs/ ]"), std::string::npos) << Shows(2);
  });
  // Entries stand 15 columns apart, starting at column 3, so three moves by 6 lead from there to
  // column 48, where atl0713.log is.
  world.console().Keys("666\r").Then([&] {  // atl0713.log: its row's up file is asked about
    EXPECT_NE(Shows(11).find(U8(u8"atl.up が既に存在します。")), std::string::npos);
  });
  world.console().Keys("nx").Then(
      [&] { EXPECT_NE(world.console().written().find("Push any key."), std::string::npos); });
  world.console().Key('x').Then([&] { EXPECT_EQ(Shows(4).substr(0, 9), "M001 0001"); });
  // Leaving a log removes its index file before the chooser waits again, and the underline shows
  // that the cursor kept its place.
  world.console().Key('\x1b').Then([&] {  // back in the chooser, on the same entry
    EXPECT_EQ(world.screen().Text(4, 48, 13), "atl0713 .log ");
    EXPECT_TRUE(world.screen().Attributes(4, 48).underline);
    EXPECT_FALSE(world.Exists("vopelog.tmp"));
  });
  // One move by 4 goes from column 48 back to column 33, the place of a.log.
  world.console().Keys("4\r").Then([&] {  // a.log: the default row, no up file yet
    EXPECT_NE(world.console().written().find("Push any key."), std::string::npos);
  });
  world.console().Keys("xfqy");
  RunLogLoop(world.session(), world.write_state(), world.choices(), world.Path("none.log"));
  // The n given to the question about the existing up file left its text alone.
  EXPECT_EQ(world.ReadFile("logs/atl.up"), "earlier\r\n");
}

}  // namespace
}  // namespace vope

namespace vope {
namespace {

// U in the chooser: the up file of the log's rows, beside the log (or in
// updir), held by its lock while the editor runs and given back after.
TEST(ChooserUpFileReview, ReviewsTheUpFileOfTheLogsRowsUnderItsLock) {
  TestWorld world;
  // Put in front of the rows already there, which stay in place so that a log without a matching
  // row still finds the default vope.up.
  world.settings().bbs.insert(world.settings().bbs.begin(),
                              BbsRow{"atl", "A09999", "じぶん", "atl.up", "", ""});
  std::filesystem::create_directory(world.Path("logs"));
  std::filesystem::create_directory(world.Path("up"));
  const std::string logs = world.Path("logs/");
  // The three up files have different texts, so the text the editor copies out tells which of them
  // was opened.
  testing::WriteBytes(logs + "atl.up", "atl's\r\n");
  testing::WriteBytes(logs + "vope.up", "default's\r\n");
  testing::WriteBytes(world.Path("up/vope.up"), "updir's\r\n");
  // The editor notes the text it was given and whether the lock stood beside the up file.
  world.WriteFile("edit.sh",
                  "#!/bin/sh\nfor f in \"$LOCKS\"*.lck; do [ -e \"$f\" ] && echo \"$f\"; done "
                  ">> " +
                      world.Path("edited") + "\ncat \"$1\" >> " + world.Path("edited") + "\n");
  std::filesystem::permissions(world.Path("edit.sh"), std::filesystem::perms::owner_all);
  world.settings().editor = world.Path("edit.sh");
  struct Case {
    std::string log_name, updir, locks, edited;
  };
  // The first log name is in capitals and must still match the row atl: the editor then notes the
  // path of atl.up.lck, followed by the text of atl.up. An empty log name gives the default row,
  // and with updir set the up file and its lock are both looked for there, not beside the log.
  const Case cases[] = {
      {"ATL0713.LOG", "", logs, logs + "atl.up.lck\natl's\r\n"},
      {"", "", logs, logs + "vope.up.lck\ndefault's\r\n"},
      {"other.log", world.Path("up/"), world.Path("up/"),
       world.Path("up/vope.up.lck") + "\nupdir's\r\n"},
  };
  for (const Case& c : cases) {
    world.settings().updir = c.updir;
    // Main copies updir into the write state once at startup; this test does not go through Main
    // and has to set both.
    world.write_state().up_dir = c.updir;
    // The editor script inherits this variable and lists the lock files found under that prefix.
    setenv("LOCKS", c.locks.c_str(), 1);
    // The script appends to its notes, so those of the case before must go first.
    std::filesystem::remove(world.Path("edited"));
    ReviewUpFileOf(world.session(), world.write_state(), logs, c.log_name);
    EXPECT_EQ(world.ReadFile("edited"), c.edited) << c.log_name;
    EXPECT_FALSE(std::filesystem::exists(c.locks + "atl.up.lck"));
    EXPECT_FALSE(std::filesystem::exists(c.locks + "vope.up.lck"));
  }
  // The environment belongs to the whole process, and later tests would see the variable.
  unsetenv("LOCKS");
}

TEST(ChooserUpFileReview, AnUpFileAnotherRunHoldsIsNotOpened) {
  TestWorld world;
  world.WriteFile("vope.up", "text\r\n");
  FileLock other;
  // The lock stays with other until the test ends, so the review meets it as held.
  ASSERT_EQ(other.Take(world.Path("vope.up.lck")), LockResult::kTaken);
  // To a shell the trailing # turns whatever follows into a comment, so the command would touch
  // the marker file and nothing else.
  world.settings().editor = "touch " + world.Path("edited") + " #";
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"vope.up は他のＶＯＰＥが使用中です。")),
              std::string::npos);
  });
  world.console().Key('x');
  ReviewUpFileOf(world.session(), world.write_state(), world.dir(), "a.log");
  EXPECT_FALSE(world.Exists("edited"));
}

// E in the chooser: a Shift-JIS file goes to a UTF-8 editor in UTF-8 and
// comes back in Shift-JIS, written only when it changed, with a backup; a
// file another run holds as its up file is not edited.
TEST(ChooserEdit, AFileIsEditedAsAReviewHasIt) {
  TestWorld world;
  // The same call as in Main, here with a fixed answer that the host does not use Shift-JIS, so
  // the result does not depend on the machine's locale.
  world.write_state().drafts = DraftCharsetsFor(EditorCharset::kAuto, false);
  const std::string memo = "メモ\r\n一行目\r\n";
  world.WriteFile("memo.txt", memo);
  // The script adds its line only if grep finds the first line in UTF-8 and ending right there. A
  // Shift-JIS text, or a carriage return left before the line feed, would fail the match and leave
  // the file unchanged.
  world.WriteFile("edit.sh", "#!/bin/sh\ngrep -q '^" + U8(u8"メモ") + "$' \"$1\" && printf '" +
                                 U8(u8"追記") + "\\n' >> \"$1\"\n");
  std::filesystem::permissions(world.Path("edit.sh"), std::filesystem::perms::owner_all);
  world.settings().editor = world.Path("edit.sh");
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(11).find(U8(u8"memo.txt を書き換えますか？")), std::string::npos);
  });
  world.console().Key('y').Key('x');
  EditFileOf(world.session(), world.write_state(), world.Path("memo.txt"));
  // The added line was written with a bare line feed and comes back as Shift-JIS with a carriage
  // return and line feed, like its neighbours.
  EXPECT_EQ(world.ReadFile("memo.txt"), memo + "追記\r\n");
  EXPECT_EQ(world.ReadFile("memo.txt.bak"), memo);
  EXPECT_FALSE(world.Exists("memo.txt.lck"));

  // The command true succeeds without touching the file, which stands for an editor closed without
  // a change.
  world.settings().editor = "true";
  // Drops the question written in the first round, which would otherwise be found by the search
  // below.
  world.console().ClearWritten();
  EditFileOf(world.session(), world.write_state(), world.Path("memo.txt"));
  EXPECT_EQ(world.console().written().find(U8(u8"書き換えますか")), std::string::npos);
  // A needless rewrite would have replaced the backup with the text that already holds the added
  // line.
  EXPECT_EQ(world.ReadFile("memo.txt.bak"), memo);

  FileLock other;
  ASSERT_EQ(other.Take(world.Path("memo.txt.lck")), LockResult::kTaken);
  world.settings().editor = "touch " + world.Path("edited") + " #";
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"memo.txt は他のＶＯＰＥが使用中です。")),
              std::string::npos);
  });
  world.console().Key('x');
  EditFileOf(world.session(), world.write_state(), world.Path("memo.txt"));
  EXPECT_FALSE(world.Exists("edited"));
}

}  // namespace
}  // namespace vope
