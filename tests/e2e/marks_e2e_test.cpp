// The read marks in the real program, from one run to the next: an entry read
// and a message answered in one log are so in the next log of the same host,
// and the marks' database, vope.db, holds them for the sqlite3 shell.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "support/config/program_files.h"
#include "support/platform/virtual_screen.h"
#include "support/program_dir.h"

namespace vope::testing {
namespace {

LogBuilder Today() {
  LogBuilder log;
  log.Prompt().ReadSince().BoardResult(3, 2, "ホビー", "検索中");
  log.Message({101, "A01234", "ねこまた", 3, "ホビー", "模型の塗装", {"本文です。"}});
  log.Message({102, "B05678", "いぬ", 3, "ホビー", "Re:101)模型の塗装", {"水性がいいですよ。"}});
  log.SearchEnd().Prompt();
  return log;
}

// The next call: a new message, and the two of today again.
LogBuilder Tomorrow() {
  LogBuilder log;
  log.Line("CONNECT 28800").Prompt().ReadSince().BoardResult(3, 3, "ホビー", "検索中");
  log.Message({100, "C09012", "うさぎ", 3, "ホビー", "はじめまして", {"よろしく。"}});
  log.Message({101, "A01234", "ねこまた", 3, "ホビー", "模型の塗装", {"本文です。"}});
  log.Message({102, "B05678", "いぬ", 3, "ホビー", "Re:101)模型の塗装", {"水性がいいですよ。"}});
  log.SearchEnd().Prompt();
  return log;
}

class MarksE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.WriteFile("edit.sh", "#!/bin/sh\nprintf 'added\\n' >> \"$1\"\n");
    chmod(dir.Path("edit.sh").c_str(), 0755);
    dir.WriteFile("vope.cfg", StandardConfig() + "editor = " + dir.Path("edit.sh") +
                                  "\r\nunread_color = [1m\r\n");
  }
  // up_file_there: the up file of an earlier run is there, and stays (No to
  // starting it anew).
  void Start(const std::string& log, bool up_file_there = false) {
    run = dir.Run({log});
    if (up_file_there) {
      Press("", U8(u8"上書きしますか？"));
      Press("n", U8(u8"に追加作成します。"));
      run->Send("x");
    }
    ASSERT_TRUE(run->WaitForText("Push any key.")) << run->screen().Dump();
    run->WaitQuiet();
  }
  void Press(std::string_view keys, std::string_view expect) {
    ASSERT_TRUE(run->Press(keys, expect)) << keys << "\n" << run->screen().Dump();
  }
  void Quit() {
    Press("q", U8(u8"終了してよろしいですか？"));
    run->Send("y");
    EXPECT_EQ(run->WaitExit(), 0);
  }
  bool Bold(int row) { return run->screen().Attributes(row, 0).bold; }
  ProgramDir dir;
  std::unique_ptr<PtySession> run;
};

TEST_F(MarksE2E, ReadAndAnsweredLastIntoTheNextLogOfTheHost) {
  dir.WriteLog("a.log", Today());
  Start("a.log");
  Press(" ", U8(u8"[未読]  未読 2  1/2"));
  EXPECT_TRUE(Bold(4));
  Press("\r", U8(u8"本文です。"));  // read
  Press("\x1b", U8(u8"[既読]  未読 1  1/2"));
  EXPECT_FALSE(Bold(4));
  EXPECT_TRUE(Bold(5));
  // A reply to the second, added to the up file: answered, though not read.
  Press("\x1b[B", "2/2");
  Press("r", U8(u8"書き込みにレスを書きますか？"));
  Press("y", U8(u8"アップファイルに追加しますか？"));
  Press("y", U8(u8"アップファイルに追加しました。"));
  Press("x", U8(u8"[未読 返信済]  未読 1  2/2"));
  EXPECT_EQ(run->screen().Row(5), U8(u8"M003 0102rいぬ             Re:101)模型の塗装"));
  Quit();

  dir.WriteLog("b.log", Tomorrow());
  Start("b.log", true);
  Press(" ", U8(u8"[未読]  未読 2  1/3"));
  EXPECT_TRUE(Bold(4));
  EXPECT_FALSE(Bold(5));
  EXPECT_TRUE(Bold(6));
  EXPECT_EQ(run->screen().Row(6), U8(u8"M003 0102rいぬ             Re:101)模型の塗装"));
  // Tab goes on to the unread answered one; G reads them all.
  Press("\t", "3/3");
  Press("g", U8(u8"すべて既読にしますか？"));
  Press("y", U8(u8"未読 0"));
  Quit();

  // The sqlite3 shell's view of it: the host of the default row, board 3.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(dir.Path("vope.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT group_concat(ref || ':' || (read_at IS NOT NULL) || ':' ||"
                               " (answered_at IS NOT NULL), ' ') FROM marks"
                               " WHERE host = '' AND kind = 1 AND area = 3",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
               "100:1:0 101:1:0 102:1:1");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// read_marks = 0: no database, no marks on the screen.
TEST_F(MarksE2E, ReadMarksZeroOpensNoDatabase) {
  dir.WriteFile("vope.cfg", StandardConfig() + "read_marks = 0\r\nunread_color = [1m\r\n");
  dir.WriteLog("a.log", Today());
  Start("a.log");
  Press(" ", "1/2");
  EXPECT_EQ(run->screen().Row(24).find(U8(u8"未読")), std::string::npos);
  EXPECT_FALSE(Bold(4));
  Press("k", U8(u8"既読の印は使われていません。"));
  Press("x", "1/2");
  Quit();
  EXPECT_FALSE(dir.Exists("vope.db"));
}

}  // namespace
}  // namespace vope::testing
