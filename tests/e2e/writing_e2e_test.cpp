// The writing side in the real program: each log opened goes through its rows,
// its header and footer files and its up file's question.
#include <gtest/gtest.h>

#include "support/program_dir.h"
#include "support/test_world.h"
#include "support/virtual_screen.h"

namespace vope::testing {
namespace {

LogBuilder OneMessage() {
  LogBuilder log;
  log.ReadSince().BoardResult(3, 1, "ホビー", "検索中");
  log.Message({101, "A01234", "ねこまた", 3, "ホビー", "模型", {"本文"}});
  return log.SearchEnd();
}

class WritingE2E : public ::testing::Test {
 protected:
  void Press(std::string_view keys, std::string_view expect) {
    ASSERT_TRUE(run->Press(keys, expect)) << keys << "\n" << run->screen().Dump();
  }
  void Quit() {
    Press("q", U8(u8"終了してよろしいですか？"));
    run->Send("y");
    EXPECT_EQ(run->WaitExit(), 0);
  }
  ProgramDir dir;
  std::unique_ptr<PtySession> run;
};

TEST_F(WritingE2E, TheUpFileOfTheLogsRowIsAskedAboutBeforeTheScan) {
  dir.WriteFile("vope.cfg", StandardConfig() + "bbs = atl>A01234>ねこ>atl.up>>\r\n");
  dir.WriteFile("atl.up", "earlier pieces\r\n");
  dir.WriteFile("vope.up", "the default row's\r\n");
  dir.WriteLog("ATL0713.LOG", OneMessage());
  run = dir.Run({"ATL0713.LOG"});
  ASSERT_TRUE(run->WaitForText(U8(u8"atl.up が既に存在します。"))) << run->screen().Dump();
  run->WaitQuiet();
  EXPECT_FALSE(run->screen().Row(11).find("Push any key.") != std::string::npos);
  Press("y", U8(u8"atl.up を新規作成しました。"));
  Press("x", "Push any key.");
  EXPECT_EQ(dir.ReadFile("atl.bak"), "earlier pieces\r\n");
  EXPECT_FALSE(dir.Exists("atl.up"));
  EXPECT_EQ(dir.ReadFile("vope.up"), "the default row's\r\n");
  Press("x", "M003 0101");
  Quit();
}

TEST_F(WritingE2E, ALogNoRowClaimsWithoutADefaultRowEndsTheProgram) {
  dir.WriteFile("vope.cfg", "editor = true\r\nyoubun = test.you\r\nbbs = atl>A1>h>atl.up>>\r\n");
  dir.WriteLog("net.log", OneMessage());
  run = dir.Run({"net.log"});
  ASSERT_TRUE(run->WaitForText(U8(u8"「bbs」のデフォルト行が削除されています。")))
      << run->screen().Dump();
  run->WaitQuiet();
  run->Send("x");
  EXPECT_EQ(run->WaitExit(), 255);
}

TEST_F(WritingE2E, AMissingFooterFileEndsTheProgram) {
  dir.RemoveFile("vopefoot.txt");
  dir.WriteLog("a.log", OneMessage());
  run = dir.Run({"a.log"});
  ASSERT_TRUE(run->WaitForText(U8(u8"フッタファイル"))) << run->screen().Dump();
  run->WaitQuiet();
  Press("x", U8(u8"致命的なエラーにより強制終了されます"));
  run->Send("x");
  EXPECT_EQ(run->WaitExit(), 255);
  EXPECT_FALSE(run->screen().AltScreen());
}

TEST_F(WritingE2E, ADraftLeftFromAnEarlierRunIsKept) {
  dir.WriteFile("vopetxt.tmp", "my reply\r\n");
  dir.WriteLog("a.log", OneMessage());
  run = dir.Run({"a.log"});
  ASSERT_TRUE(run->WaitForText(U8(u8"前回編集中のテキストを"))) << run->screen().Dump();
  run->WaitQuiet();
  Press("x", "Push any key.");
  EXPECT_EQ(dir.ReadFile("vopetxt.sav"), "my reply\r\n");
  Press("x", "M003 0101");
  Quit();
}

}  // namespace
}  // namespace vope::testing
