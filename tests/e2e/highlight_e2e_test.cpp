// Keywords, keyword files and threads in the real program.
#include <gtest/gtest.h>

#include "support/config/program_files.h"
#include "support/platform/virtual_screen.h"
#include "support/program_dir.h"

namespace vope::testing {
namespace {

// Checks the colours of keywords in the reader, the switch between two keyword files, and the walk
// along a thread from the list. One small log serves both tests: its first message has words from
// both keyword files, and the other two messages answer it. The fixture starts the program and
// stops at the key prompt, so each test begins by leaving that prompt.
class HighlightE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.WriteFile("vope.cfg", StandardConfig() + "youbun = two.you\r\nselect = 1\r\n");
    dir.WriteFile("test.you", "; 猫の語\r\nねこ\r\n");
    dir.WriteFile("two.you", "いぬ\r\n");
    LogBuilder log;
    log.ReadSince().BoardResult(5, 3, "ペット", "検索中");
    // The first body line holds a word from each keyword file, so changing the file must swap
    // which of the two is coloured.
    log.Message({10, "A1", "a", 5, "ペット", "うちのねこ", {"ねこといぬ", "またねこ"}});
    log.Message({11, "B2", "b", 5, "ペット", "Re:10)うちのねこ", {"かわいい"}});
    log.Message({12, "C3", "c", 5, "ペット", "Re:10)うちのねこ", {"いぬもいます"}});
    log.SearchEnd();
    dir.WriteLog("pets.log", log);
    // The configuration, keyword files and log are written before this, as the program is started
    // with them in place.
    run = dir.Run({"pets.log"});
    ASSERT_TRUE(run->WaitForText("Push any key."));
    run->WaitQuiet();
  }
  void Press(std::string_view keys, std::string_view expect) {
    ASSERT_TRUE(run->Press(keys, expect)) << keys << "\n" << run->screen().Dump();
  }
  ProgramDir dir;
  std::unique_ptr<PtySession> run;
};

TEST_F(HighlightE2E, KeywordsInTheReaderAndTheNextKeywordFile) {
  const VirtualScreen& s = run->screen();
  Press(" ", U8(u8"M005 0010"));
  EXPECT_NE(s.Row(0).find(U8(u8"妖分設定ﾌｧｲﾙ：test.you")), std::string::npos);
  Press("\r", U8(u8"ねこといぬ"));
  // The title row (row 3) is underlined, not highlighted; the body's keywords take turns.
  EXPECT_EQ(s.Attributes(4, 0).foreground, 3);
  EXPECT_EQ(s.Attributes(4, 6).foreground, -1);  // いぬ is not a keyword of this file
  // The keyword follows two characters of two columns each, hence column 4.
  EXPECT_EQ(s.Attributes(5, 4).foreground, 6);
  EXPECT_EQ(s.Attributes(5, 0).foreground, -1);
  Press("y", U8(u8"妖分設定ﾌｧｲﾙ：two.you"));
  EXPECT_EQ(s.Attributes(4, 0).foreground, -1);
  // Any colour will do here; -1 stands for text without one.
  EXPECT_NE(s.Attributes(4, 6).foreground, -1);
  Press("\x1b", U8(u8"M005 0011"));
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(HighlightE2E, DotWalksTheThread) {
  const VirtualScreen& s = run->screen();
  Press(" ", U8(u8"M005 0010"));
  Press(".", U8(u8"これでよろしいですか？"));
  EXPECT_EQ(s.Row(1), "Message  #11 is from: B2 b");
  // Refusing 11 moves on to 12, the other answer to 10; refusing that too leaves nothing further
  // in the thread.
  Press("n", "Message  #12 is from: C3 c");
  Press("n", U8(u8"見つかりませんでした"));
  Press("x", "M005 0012");
  // The list stays on the last message offered, though it was refused, and does not return to 10.
  EXPECT_EQ(s.Row(1), "Message  #12 is from: C3 c");
  // The highlight stays on its row; the page moved under it.
  EXPECT_EQ(s.Row(4).substr(0, 9), "M005 0012");
  EXPECT_TRUE(s.Attributes(4, 0).reverse);
  Press("\x1b", "File Mask : [ *.LOG ]");
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
}  // namespace vope::testing
