// Writing from the list and the reader in the real program: each compose kind
// from its key through the user's editor (a small script of the tests) to the
// bytes of the up file, and the summary at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/config/program_files.h"
#include "support/platform/virtual_screen.h"
#include "support/program_dir.h"

namespace vope::testing {
namespace {

class ComposeE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFieldTemplates(dir.path() + "/");
    // The editor keeps what it was given and appends the test's text (UTF-8).
    dir.WriteFile("edit.sh", "#!/bin/sh\ncp \"$1\" \"$0.seen\"\ncat \"$0.add\" >> \"$1\"\n");
    chmod(dir.Path("edit.sh").c_str(), 0755);
    Add(U8(u8"追記です\n"));
    dir.WriteFile("vope.cfg", StandardConfig() + "editor = " + dir.Path("edit.sh") +
                                  "\r\nmr_title = 移動（%sec%%num%）\r\n");
    dir.WriteLog("a.log", EntriesToWriteFor({"本文"}));
    run = dir.Run({"a.log"});
    ASSERT_TRUE(run->WaitForText("Push any key.")) << run->screen().Dump();
    run->WaitQuiet();
    Press(" ", "M012 1230");
  }
  void Add(const std::string& utf8) { dir.WriteFile("edit.sh.add", utf8); }
  void Press(std::string_view keys, std::string_view expect) {
    ASSERT_TRUE(run->Press(keys, expect)) << keys << "\n" << run->screen().Dump();
  }
  // The editor has run; the text is added to the up file.
  void AddToUpFile() {
    Press("", U8(u8"アップファイルに追加しますか？"));
    Press("y", U8(u8"アップファイルに追加しました。"));
  }
  void QuitWith(std::string_view summary_line) {
    Press("q", U8(u8"終了してよろしいですか？"));
    run->Send("y");
    EXPECT_EQ(run->WaitExit(), 0);
    const std::string_view counted = summary_line.substr(summary_line.find_first_not_of(' '));
    bool shown = false;
    for (int r = 0; r < 25; ++r) {
      shown = shown || run->screen().Row(r).find(counted) != std::string::npos;
    }
    EXPECT_TRUE(shown) << run->screen().Dump();
    EXPECT_FALSE(dir.Exists("vopetxt.tmp"));
    EXPECT_FALSE(dir.Exists("vopetxt2.tmp"));
  }
  std::string UpFile() { return dir.ReadFile("vope.up"); }
  ProgramDir dir;
  std::unique_ptr<PtySession> run;
};

TEST_F(ComposeE2E, ReplyFromTheListWithItsHeaderAndTheQuotedEntry) {
  Press("r", U8(u8"書き込みにレスを書きますか？"));
  EXPECT_NE(run->screen().Row(11).find(U8(u8"A01234 ねこまた さんの")), std::string::npos);
  run->Send("y");
  AddToUpFile();
  // The editor saw the quotation in the terminal's charset, with LF line ends.
  EXPECT_EQ(dir.ReadFile("edit.sh.seen"), U8(u8"＞本文\n"));
  EXPECT_EQ(UpFile(),
            "RESP 12 1230 [こんにちは] A09999\r\nH M12 1230 ねこまた\r\n＞本文\r\n追記です\r\n"
            "F A09999 じぶん\r\nEND\r\n");
  Press("x", "M012 1230");
  QuitWith(U8(u8"ノーマルレス :    1 件"));
}

TEST_F(ComposeE2E, MailReplyFromTheReaderGoesToTheSender) {
  Press("2", U8(u8"M015 １行ボード"));
  Press("2", U8(u8"メール    いぬ"));
  Press("\r", U8(u8"Private Message is from: B05678"));
  Press("r", U8(u8"メールに返信しますか？"));
  run->Send("y");
  AddToUpFile();
  EXPECT_EQ(UpFile(),
            "MAIL B05678 じぶん [Re:お元気ですか]\r\n＞x\r\n追記です\r\nF A09999 じぶん\r\n");
  Press("x", U8(u8"Private Message is from: B05678"));
  // Answered: "r" beside the mail.
  Press("\x1b", U8(u8"メール   rいぬ"));
  QuitWith(U8(u8"メール  レス :    1 件"));
}

TEST_F(ComposeE2E, MoveReplyGoesToTheChosenBoard) {
  Press("2", U8(u8"M015 １行ボード"));
  Press("2", U8(u8"メール    いぬ"));
  Press("j", U8(u8"移動先のボードを選んで下さい。"));
  Press("2", "0015:");
  run->Send("\r");
  AddToUpFile();
  EXPECT_EQ(UpFile(), "JRES 15  [移動（MAIL）] さん\r\n＞x\r\n追記です\r\nF A09999 じぶん\r\n");
  Press("x", U8(u8"メール   rいぬ"));
  QuitWith(U8(u8"移  動  レス :    1 件"));
}

TEST_F(ComposeE2E, NewPostsToAOneLineBoardArePostedOneALine) {
  Add(U8(u8"やあ\n\nこんばんは\n"));
  Press("2", U8(u8"M015 １行ボード"));
  Press("w", U8(u8"新規書き込みをしますか？"));
  Press("y", U8(u8"に書き込みますか？"));
  run->Send("y");
  AddToUpFile();
  EXPECT_EQ(dir.ReadFile("edit.sh.seen"), U8(u8"１行メッセージ\n"));
  EXPECT_EQ(UpFile(), "ALIN 15 １行メッセージ\r\nALIN 15 やあ\r\nALIN 15 こんばんは\r\n");
  Press("x", U8(u8"M015 １行ボード"));
  QuitWith(U8(u8" １行ボード  :    3 件"));
}

TEST_F(ComposeE2E, ANewMailToATypedMemberNumber) {
  Press("n", U8(u8"新規メールを書きますか？"));
  Press("y", U8(u8"会員番号を入力して下さい。"));
  run->Send("C11111\r");
  AddToUpFile();
  EXPECT_EQ(UpFile(), "MAIL C11111 じぶん [タイトル行]\r\n追記です\r\nF A09999 じぶん\r\n");
  Press("x", "M012 1230");
  QuitWith(U8(u8"新 規 メール :    1 件"));
}

// Ctrl-C in the editor reaches only the editor (here the keyboard's signals
// go to the whole process group); Ctrl-C in the list ends the run, and what
// was added to the up file stays.
TEST_F(ComposeE2E, CtrlCInTheEditorIsTheEditorsAndInTheListEndsTheRun) {
  // The editor sends them once the shell that started it waits for it, as it
  // does while a person types; SIGQUIT last, as the shell does not outlive it.
  dir.WriteFile("edit.sh",
                "#!/bin/sh\ntrap '' INT QUIT\n"
                "until [ \"$(cut -d' ' -f3 /proc/$PPID/stat)\" = S ]; do :; done\n"
                "kill -INT 0\ncat \"$0.add\" >> \"$1\"\nkill -QUIT 0\n");
  chmod(dir.Path("edit.sh").c_str(), 0755);
  Press("w", U8(u8"新規書き込みをしますか？"));
  Press("y", U8(u8"に書き込みますか？"));
  run->Send("y");
  AddToUpFile();
  const std::string added = UpFile();
  EXPECT_NE(added.find("追記です\r\n"), std::string::npos) << added;
  Press("x", "M012 1230");
  run->Send("\x03");
  EXPECT_EQ(run->WaitExit(), 255);
  EXPECT_FALSE(run->screen().AltScreen());
  EXPECT_EQ(UpFile(), added);
  EXPECT_FALSE(dir.Exists("vopetxt.tmp"));
}

// Ended by Ctrl-C (here at the box that says the piece was added), SIGTERM or
// SIGINT, the run gives the terminal back and then says what it added to
// which up file, as Q does; after SIGHUP there is no terminal to say it to.
class EndsE2E : public ComposeE2E, public ::testing::WithParamInterface<int> {};

TEST_P(EndsE2E, EveryEndSaysWhereTheWritingWent) {
  const int end = GetParam();  // 0: Ctrl-C, else the signal
  Press("r", U8(u8"書き込みにレスを書きますか？"));
  run->Send("y");
  AddToUpFile();
  run->WaitQuiet();
  const size_t before_end = run->output().size();
  if (end == 0) {
    run->Send("\x03");
    EXPECT_EQ(run->WaitExit(), 255);
  } else {
    run->Kill(end);
    EXPECT_EQ(run->WaitExit(), 128 + end);
  }
  EXPECT_FALSE(run->screen().AltScreen());
  EXPECT_TRUE(run->ModeGivenBack());
  const std::string after = run->output().substr(before_end);
  const std::string up_file = std::filesystem::canonical(dir.Path("vope.up")).string();
  const bool said = end != SIGHUP;
  EXPECT_EQ(after.find(U8(u8"ノーマルレス :    1 件")) != std::string::npos, said) << after;
  EXPECT_EQ(after.find(U8(u8"ｱｯﾌﾟﾌｧｲﾙ     : ") + up_file) != std::string::npos, said) << after;
  // Said after the terminal was given back, on the shell's screen.
  EXPECT_LT(after.find("\x1b[?1049l"), after.find("----------------------")) << after;
  if (said) {
    bool shown = false;
    for (int r = 0; r < 25; ++r) {
      shown = shown || run->screen().Row(r).find(up_file) != std::string::npos;
    }
    EXPECT_TRUE(shown) << run->screen().Dump();
  }
}

INSTANTIATE_TEST_SUITE_P(CtrlCAndSignals, EndsE2E, ::testing::Values(0, SIGTERM, SIGINT, SIGHUP));

TEST_F(ComposeE2E, SayingNoLeavesTheUpFileAlone) {
  dir.WriteFile("vope.up", "earlier\r\n");
  Press("t", U8(u8"書き込みにタイトル変更レスを書きますか？"));
  run->Send("y");
  Press("", U8(u8"アップファイルに追加しますか？"));
  Press("n", U8(u8"アップファイルに追加しませんでした。"));
  Press("x", "M012 1230");
  EXPECT_EQ(UpFile(), "earlier\r\n");
  EXPECT_FALSE(dir.Exists("vopetxt.tmp"));
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
  EXPECT_EQ(run->screen().Row(0), "");  // nothing was added: no summary line
}

TEST_F(ComposeE2E, ADraftThatCannotBeMadeIsSaidAndTheListDrawnAgain) {
  std::filesystem::create_directory(dir.Path("vopetxt.tmp"));
  Press("r", U8(u8"書き込みにレスを書きますか？"));
  Press("y", U8(u8"テキストを用意できませんでした。"));
  EXPECT_NE(run->screen().Row(12).find(dir.Path("vopetxt.tmp")), std::string::npos);
  EXPECT_NE(run->screen().Row(13).find(U8(u8"同じ名前のディレクトリがあります。")),
            std::string::npos);
  Press("x", "M012 1230");
  EXPECT_EQ(run->screen().Row(11).find(U8(u8"テキスト")), std::string::npos);  // the box is gone
  EXPECT_FALSE(dir.Exists("edit.sh.seen"));  // the editor never ran
  EXPECT_FALSE(dir.Exists("vope.up"));
  std::filesystem::remove(dir.Path("vopetxt.tmp"));
  Press("q", U8(u8"終了してよろしいですか？"));
  run->Send("y");
  EXPECT_EQ(run->WaitExit(), 0);
}

TEST_F(ComposeE2E, CharactersShiftJisLacksAreCountedBeforeTheQuestion) {
  Add(U8(u8"絵文字😀と🐱\n"));
  Press("w", U8(u8"新規書き込みをしますか？"));
  Press("y", U8(u8"に書き込みますか？"));
  Press("y", U8(u8"Shift-JISにない文字を2個「〓」にしました。"));
  Press("x", U8(u8"アップファイルに追加しますか？"));
  Press("y", U8(u8"アップファイルに追加しました。"));
  EXPECT_EQ(UpFile(), "WRIT 12 [タイトル行]\r\n絵文字〓と〓\r\nF A09999 じぶん\r\n");
  Press("x", "M012 1230");
  QuitWith(U8(u8"新規書き込み :    1 件"));
}

}  // namespace
}  // namespace vope::testing
