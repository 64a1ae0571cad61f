// Reading a log in the real program: the list, the reader, and back out.
#include <gtest/gtest.h>

#include "support/platform/virtual_screen.h"
#include "support/program_dir.h"

namespace vope::testing {
namespace {

// Runs the real program in a terminal session and compares the rows it draws with the text
// expected after each key. Each test writes its log before starting the program, waits for the key
// prompt, and then steps through the screens, where every state depends on the keys sent before
// it. Three of the tests share a log of three messages on two boards, whose first body of 30 lines
// is too long for one page.
LogBuilder TwoBoards() {
  LogBuilder log;
  log.Prompt().ReadSince().BoardResult(3, 2, "ホビー", "検索中");
  std::vector<std::string> long_body;
  for (int i = 0; i < 30; ++i) long_body.push_back("本文の" + std::to_string(i) + "行目");
  log.Message({101, "A01234", "ねこまた", 3, "ホビー", "模型の塗装", long_body});
  log.Message({102, "B05678", "いぬ", 3, "ホビー", "Re:101)模型の塗装", {"水性がいいですよ。"}});
  log.BoardResult(12, 1, "雑談", "検索中");
  log.Message({1229, "C09012", "うさぎ", 12, "雑談", "こんにちは", {"はじめまして。"}});
  log.SearchEnd().Prompt();
  return log;
}

class BrowseE2E : public ::testing::Test {
 protected:
  // A fatal failure returns from this helper only. The calling test goes on with its next line, so
  // the first failure in the output is the one to read.
  void Press(std::string_view keys, std::string_view expect) {
    ASSERT_TRUE(run->Press(keys, expect)) << keys << "\n" << run->screen().Dump();
  }
  // Declared before run and so destroyed after it: the directory outlives the session that uses
  // it.
  ProgramDir dir;
  std::unique_ptr<PtySession> run;
};

TEST_F(BrowseE2E, ListReaderAndQuit) {
  dir.WriteLog("a.log", TwoBoards());
  run = dir.Run({"a.log"});
  ASSERT_TRUE(run->WaitForText("Push any key."));
  run->WaitQuiet();
  // A reference, so the checks below see the screen as it stands after each key.
  const VirtualScreen& screen = run->screen();
  Press(" ", U8(u8"M003 0101 ねこまた         模型の塗装"));
  EXPECT_EQ(screen.Row(5), U8(u8"M003 0102 いぬ             Re:101)模型の塗装"));
  EXPECT_EQ(screen.Row(6), U8(u8"M012 1229 うさぎ           こんにちは"));
  EXPECT_EQ(screen.Row(1), U8(u8"Message  #101 is from: A01234 ねこまた"));

  Press("\x1b[B", U8(u8"Message  #102 is from: B05678 いぬ"));
  Press("\x1b[A", U8(u8"Message  #101 is from: A01234 ねこまた"));
  Press("\r", U8(u8"本文の0行目"));
  EXPECT_EQ(screen.Row(23), U8(u8"本文の19行目"));
  Press("\r", U8(u8"本文の29行目"));
  EXPECT_EQ(screen.Row(22), U8(u8"本文の29行目"));
  EXPECT_EQ(screen.Row(23), "End of Message.");
  // At the end mark, Enter goes on to the next message.
  Press("\r", U8(u8"水性がいいですよ。"));
  EXPECT_EQ(screen.Row(1), U8(u8"Message  #102 is from: B05678 いぬ"));
  EXPECT_EQ(screen.Row(5), "End of Message.");
  Press("\x1b", U8(u8"M003 0102 いぬ"));
  EXPECT_EQ(screen.Row(1), U8(u8"Message  #102 is from: B05678 いぬ"));
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_FALSE(dir.Exists("vopelog.tmp"));
  EXPECT_FALSE(screen.AltScreen());
}

TEST_F(BrowseE2E, LogWithoutEntriesShowsItsBoxAndLeavesForTheChooser) {
  dir.WriteLog("empty.log", LogBuilder().Line("ATDT").Line("NO CARRIER"));
  run = dir.Run({"empty.log"});
  ASSERT_TRUE(run->WaitForText("Push any key."));
  run->WaitQuiet();
  Press("x", U8(u8"メッセージが見つかりませんでした。"));
  // Without a board list there is no board to post to either.
  Press("x", U8(u8"ボード情報がログファイル中にありません。"));
  Press("x", "File Mask : [ *.LOG ]");
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_FALSE(dir.Exists("vopelog.tmp"));
}

TEST_F(BrowseE2E, AResizeDrawsTheScreenAgain) {
  dir.WriteLog("a.log", TwoBoards());
  run = dir.Run({"a.log"});
  ASSERT_TRUE(run->WaitForText("Push any key."));
  run->WaitQuiet();
  Press(" ", U8(u8"M003 0101 ねこまた"));
  // The 25 rows are enough; only the width, 70 columns of the 80 needed, brings up the notice.
  run->Resize(25, 70);
  ASSERT_TRUE(run->WaitForText(U8(u8"画面を80桁× 25行以上にして下さい"))) << run->screen().Dump();
  run->WaitQuiet();
  run->Send("x");  // a key while too small waits
  run->WaitQuiet();
  EXPECT_EQ(run->screen().Row(11), "");
  run->Resize(25, 80);
  ASSERT_TRUE(run->WaitForText(U8(u8"妖分設定ﾌｧｲﾙ"))) << run->screen().Dump();
  run->WaitQuiet();
  EXPECT_EQ(run->screen().Row(4).substr(0, 9), "M003 0101");
  EXPECT_EQ(run->screen().Row(1), U8(u8"Message  #101 is from: A01234 ねこまた"));
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
}  // namespace vope::testing

namespace vope::testing {
namespace {

// "/" in the list goes to the entry, in the reader to the line, typed in
// the terminal's charset; "?" with nothing typed searches back.
TEST_F(BrowseE2E, TextSearchInTheListAndTheReader) {
  dir.WriteLog("a.log", TwoBoards());
  run = dir.Run({"a.log"});
  ASSERT_TRUE(run->WaitForText("Push any key."));
  run->WaitQuiet();
  const VirtualScreen& screen = run->screen();
  Press(" ", U8(u8"M003 0101 ねこまた"));
  Press("/", U8(u8"検索する文字列を入力して下さい"));
  // The title of 1229 lacks this text, so the match shows that the list's search reads bodies too.
  Press(U8(u8"はじめ\r"), U8(u8"Message  #1229 is from: C09012 うさぎ"));
  Press("\r", U8(u8"はじめまして。"));
  Press("/", U8(u8"検索する文字列を入力して下さい"));
  // Only message 101 holds this text and the reader is on the last message, so the search must
  // wrap to the start of the log.
  Press(U8(u8"25行\r"), U8(u8"本文の25行目"));
  EXPECT_EQ(screen.Row(1), U8(u8"Message  #101 is from: A01234 ねこまた"));
  EXPECT_EQ(screen.Row(4), U8(u8"本文の11行目"));  // as close to the top as the page allows
  EXPECT_EQ(screen.Row(18), U8(u8"本文の25行目"));
  // The three characters before the match take two columns each, which puts it at column 6.
  EXPECT_TRUE(screen.Attributes(18, 6).reverse);
  EXPECT_NE(screen.Row(0).find(U8(u8"先頭から検索しました")), std::string::npos);
  Press("?", U8(u8"検索する文字列を入力して下さい"));
  // The text has a single match, so searching back wraps from the end and lands on the same line.
  Press("\r", U8(u8"末尾から検索しました"));
  EXPECT_EQ(screen.Row(18), U8(u8"本文の25行目"));
  Press("/", U8(u8"検索する文字列を入力して下さい"));
  Press("zzz\r", U8(u8"見つかりませんでした"));
  run->Send("x");
  run->WaitQuiet();
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
}  // namespace vope::testing
