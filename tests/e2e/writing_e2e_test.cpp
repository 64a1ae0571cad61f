// The writing side in the real program: each log opened goes through its rows,
// its header and footer files and its up file's question; U reviews the up file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "support/config/program_files.h"
#include "support/platform/virtual_screen.h"
#include "support/program_dir.h"

namespace vope::testing {
namespace {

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
  EXPECT_EQ(dir.ReadFile("atl.up.bak"), "earlier pieces\r\n");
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

TEST_F(WritingE2E, DraftsLeftByTwoRunsThatEndedAreBothKept) {
  dir.WriteLog("a.log", OneMessage());
  // The first run ended while the editor had the draft (UTF-8), the second
  // after it came back (Shift-JIS).
  for (const std::string& draft : {U8(u8"一つ目の返事\n"), std::string("二つ目の返事\r\n")}) {
    dir.WriteFile("vopetxt.tmp", draft);
    run = dir.Run({"a.log"});
    ASSERT_TRUE(run->WaitForText(U8(u8"前回編集中のテキストを"))) << run->screen().Dump();
    ASSERT_TRUE(run->WaitForText(U8(u8"vopetxt.sav の末尾に追加しました。")))
        << run->screen().Dump();
    run->WaitQuiet();
    Press("x", "Push any key.");
    EXPECT_FALSE(dir.Exists("vopetxt.tmp"));
    Press("x", "M003 0101");
    Quit();
  }
  const std::string heading =
      "---- \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d " + U8(u8"編集中に終了したテキスト") + " ----\n";
  EXPECT_TRUE(std::regex_match(
      dir.ReadFile("vopetxt.sav"),
      std::regex(heading + U8(u8"一つ目の返事\n") + heading + U8(u8"二つ目の返事\n"))))
      << dir.ReadFile("vopetxt.sav");
}

// Two runs with temporary directories of their own on one program directory:
// while the first has the log open, its up file is the first run's.
TEST_F(WritingE2E, ASecondRunOnTheSameUpFileGoesBackToTheChooser) {
  dir.WriteFile("vope.up", "earlier pieces\r\n");
  dir.WriteLog("a.log", OneMessage());
  std::filesystem::create_directory(dir.Path("t1"));
  std::filesystem::create_directory(dir.Path("t2"));
  run = dir.Run({"a.log"}, {"TEMP=" + dir.Path("t1")});
  ASSERT_TRUE(run->WaitForText(U8(u8"vope.up が既に存在します。"))) << run->screen().Dump();
  run->WaitQuiet();
  Press("n", U8(u8"vope.up に追加作成します。"));
  EXPECT_TRUE(dir.Exists("vope.up.lck"));
  auto second = dir.Run({"a.log"}, {"TEMP=" + dir.Path("t2")});
  ASSERT_TRUE(second->WaitForText(U8(u8"vope.up は他のＶＯＰＥが使用中です。")))
      << second->screen().Dump();
  second->WaitQuiet();
  second->Send("x");
  ASSERT_TRUE(second->WaitForText("File Mask : [ *.LOG ]")) << second->screen().Dump();
  second->WaitQuiet();
  EXPECT_FALSE(dir.Exists("t2/vopelog.tmp"));  // the log was not scanned
  // Once the first run leaves the log, the second may open it.
  Press("x", "Push any key.");
  Press("x", "M003 0101");
  Press("\x1b", "File Mask : [ *.LOG ]");
  EXPECT_FALSE(dir.Exists("vope.up.lck"));
  for (int i = 0; i < 4; ++i) {  // past ./ ../ t1/ t2/ to a.log
    second->Send("6");
    second->WaitQuiet();
  }
  second->Send("\r");
  ASSERT_TRUE(second->WaitForText(U8(u8"vope.up が既に存在します。"))) << second->screen().Dump();
  second->WaitQuiet();
  EXPECT_EQ(dir.ReadFile("vope.up"), "earlier pieces\r\n");
}

// The review of the up file, U, in the entry list and in the file chooser: the
// editor in the terminal's charset, the up file held by its lock meanwhile.
class UpFileReviewE2E : public WritingE2E {
 protected:
  void SetUp() override {
    // The editor notes whether the up file's lock stands, keeps what it was
    // given and puts a line of its own behind the first.
    dir.WriteFile(
        "edit.sh",
        "#!/bin/sh\n[ -e \"$(dirname \"$0\")/vope.up.lck\" ] && echo locked > \"$0.lock\"\n"
        "cp \"$1\" \"$0.seen\"\nsed -i '1a " +
            U8(u8"追加の行") + "' \"$1\"\n");
    chmod(dir.Path("edit.sh").c_str(), 0755);
    dir.WriteFile("vope.cfg", StandardConfig() + "editor = " + dir.Path("edit.sh") + "\r\n");
    dir.WriteFile("vope.up", "WRIT 3 [題]\r\n本文\r\n");
  }
  void ExpectRewritten() {
    EXPECT_EQ(dir.ReadFile("edit.sh.seen"), U8(u8"WRIT 3 [題]\n本文\n"));
    EXPECT_EQ(dir.ReadFile("edit.sh.lock"), "locked\n");
    EXPECT_EQ(dir.ReadFile("vope.up"), "WRIT 3 [題]\r\n追加の行\r\n本文\r\n");
    EXPECT_EQ(dir.ReadFile("vope.up.bak"), "WRIT 3 [題]\r\n本文\r\n");
  }
};

TEST_F(UpFileReviewE2E, UInTheListEditsTheOpenLogsUpFile) {
  dir.WriteLog("a.log", OneMessage());
  run = dir.Run({"a.log"});
  ASSERT_TRUE(run->WaitForText(U8(u8"上書きしますか？"))) << run->screen().Dump();
  run->WaitQuiet();
  Press("n", U8(u8"vope.up に追加作成します。"));
  Press("x", "Push any key.");
  Press("x", "M003 0101");
  Press("u", U8(u8"アップファイルを書き換えますか？"));
  Press("y", U8(u8"アップファイルを書き換えました。"));
  Press("x", "M003 0101");
  ExpectRewritten();
  Quit();
  EXPECT_FALSE(dir.Exists("vope.up.lck"));
}

TEST_F(UpFileReviewE2E, UInTheChooserTakesTheUpFilesLockForTheReview) {
  run = dir.Run({});
  ASSERT_TRUE(run->WaitForText("File Mask")) << run->screen().Dump();
  run->WaitQuiet();
  Press("u", U8(u8"アップファイルを書き換えますか？"));
  Press("y", U8(u8"アップファイルを書き換えました。"));
  Press("x", "File Mask");
  ExpectRewritten();
  EXPECT_FALSE(dir.Exists("vope.up.lck"));
  Quit();
}

}  // namespace
}  // namespace vope::testing
