// The review of the up file in the real program: U in the entry list and in
// the file chooser, the editor in the terminal's charset, the up file held by
// its lock meanwhile.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/program_dir.h"
#include "support/test_world.h"
#include "support/virtual_screen.h"

namespace vope::testing {
namespace {

class UpFileReviewE2E : public ::testing::Test {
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
  void Press(std::string_view keys, std::string_view expect) {
    ASSERT_TRUE(run->Press(keys, expect)) << keys << "\n" << run->screen().Dump();
  }
  void ExpectRewritten() {
    EXPECT_EQ(dir.ReadFile("edit.sh.seen"), U8(u8"WRIT 3 [題]\n本文\n"));
    EXPECT_EQ(dir.ReadFile("edit.sh.lock"), "locked\n");
    EXPECT_EQ(dir.ReadFile("vope.up"), "WRIT 3 [題]\r\n追加の行\r\n本文\r\n");
    EXPECT_EQ(dir.ReadFile("vope.bak"), "WRIT 3 [題]\r\n本文\r\n");
  }
  void Quit() {
    Press("q", U8(u8"終了してよろしいですか？"));
    run->Send("y");
    EXPECT_EQ(run->WaitExit(), 0);
  }
  ProgramDir dir;
  std::unique_ptr<PtySession> run;
};

TEST_F(UpFileReviewE2E, UInTheListEditsTheOpenLogsUpFile) {
  LogBuilder log;
  log.ReadSince().BoardResult(3, 1, "ホビー", "検索中");
  log.Message({101, "A01234", "ねこまた", 3, "ホビー", "模型", {"本文"}});
  dir.WriteLog("a.log", log.SearchEnd());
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
