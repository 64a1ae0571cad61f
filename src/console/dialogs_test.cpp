/*
 * Drives the boxes, prompts and aborts with scripted keys and compares the outcome with what a
 * virtual terminal shows. Keys and checks go into world.console() before the call, since a prompt
 * returns only once it has its answer; a check given to Then runs at its place in the script,
 * while the prompt is still open. s() is the Screen the dialogs draw on and screen() the terminal
 * read back, its rows and columns counted from 0. Plain literals hold Shift-JIS bytes, two to a
 * kanji, while U8(u8"...") is the same text as the terminal shows it.
 */
#include "console/dialogs.h"

#include <gtest/gtest.h>

#include "support/console/console_world.h"
#include "support/platform/stderr_console.h"

namespace vope {
namespace {

using testing::ConsoleWorld;
using testing::Literal;
using testing::StderrConsole;
using testing::U8;

// The world is a member, so it is made anew for each test; a loop within one test must itself set
// what an earlier round changed.
class DialogTest : public ::testing::Test {
 protected:
  ConsoleWorld world;
  testing::VirtualScreen& screen() { return world.screen(); }
  Screen& s() { return world.display(); }
};

// Without text only the 4 columns DrawBox adds are left: 6 with the borders, starting at 40 - 6 /
// 2 = 37. Rows 10 to 14 are the middle row 12 and two on either side.
TEST_F(DialogTest, SmallestBox) {
  EXPECT_EQ(DrawBox(s(), "", "", ""), 37);
  EXPECT_EQ(screen().Row(10), std::string(37, ' ') + "*----*");
  EXPECT_EQ(screen().Row(11), std::string(37, ' ') + "|    |");
  EXPECT_EQ(screen().Row(14), std::string(37, ' ') + "*----*");
}

TEST_F(DialogTest, TextsAreCentredEachOnItsOwn) {
  // The Japanese line is 10 bytes, so the box is 14 wide inside and 16 with its borders. Each line
  // starts at 40 less half its own length: ab at 39, the longer one at 35.
  const int left = DrawBox(s(), "ab", "日本語です", "");
  EXPECT_EQ(left, 40 - 16 / 2);
  EXPECT_EQ(screen().FindColumn(11, "ab"), 39);
  EXPECT_EQ(screen().FindColumn(12, U8(u8"日本語です")), 35);
  EXPECT_EQ(screen().Row(10), std::string(32, ' ') + "*" + std::string(14, '-') + "*");
}

// A longer text is cut within the borders, on a whole character.
TEST_F(DialogTest, WideTextsFillTheScreenWithinTheBorders) {
  // 74 bytes and the 4 added columns just reach the inner limit of 78, which puts the left border
  // in column 0.
  EXPECT_EQ(DrawBox(s(), std::string(74, 'a'), "", ""), 0);
  EXPECT_EQ(screen().Row(10), "*" + std::string(78, '-') + "*");
  EXPECT_EQ(screen().Row(11), "|  " + std::string(74, 'a') + "  |");
  EXPECT_EQ(DrawBox(s(), "", std::string(100, 'b'), ""), 0);
  EXPECT_EQ(screen().Row(12), "|" + std::string(78, 'b') + "|");
  EXPECT_EQ(screen().Row(13), "|" + std::string(78, ' ') + "|");
  // 81 bytes: 77 of them are whole characters within the 78 columns.
  std::string kanji, shown;
  for (int i = 0; i < 40; ++i) {
    kanji += "漢";
    if (i < 38) shown += U8(u8"漢");
  }
  EXPECT_EQ(DrawBox(s(), "x" + kanji, "", ""), 0);
  // 40 - 77 / 2 is 2, so the column left over falls to the left of the x.
  EXPECT_EQ(screen().Row(11), "| x" + shown + "|");
}

TEST_F(DialogTest, LargerScreenPutsTheBoxLower) {
  world.ChangeOptions([&](ScreenOptions& o) { o.max_line = 40; });
  DrawBox(s(), "", "x", "");
  EXPECT_EQ(screen().Row(20), std::string(37, ' ') + "|  x  |");
}

constexpr Answer kYes = Answer::kYes, kNo = Answer::kNo;

struct AnswerCase {
  int language;
  std::string keys;
  Answer answer;
  // The answer selected when the prompt opens; rows with three values open on yes.
  Answer start = kYes;
};

TEST_F(DialogTest, YesNoAnswers) {
  // Left, Right and the digits 4 and 6 flip the selection, and Enter takes it, so "6\r" turns a
  // yes into a no. Escape is no whatever is selected. In word set 2 J says yes and Y does nothing;
  // in the others it is the other way round.
  const AnswerCase cases[] = {
      {0, "\r", kYes},     {0, "n", kNo},           {0, "y", kYes},      {0, "\x1b", kNo},
      {0, "6\r", kNo},     {0, "\x0c\x08\r", kYes}, {0, "jqn", kNo},     {3, "Y", kYes},
      {2, "yj", kYes},     {2, "Y\x1b", kNo},       {2, "N", kNo},       {1, "4\x1b", kNo},
      {0, "\r", kNo, kNo}, {0, "6\r", kYes, kNo},   {2, "\r", kNo, kNo}, {0, "y", kYes, kNo},
  };
  for (const AnswerCase& c : cases) {
    world.ChangeOptions([&](ScreenOptions& o) { o.language = c.language; });
    world.console().Keys(c.keys);
    EXPECT_EQ(AskYesNo(s(), "よろしいですか？", "", c.start), c.answer)
        << c.language << " " << c.keys << " " << (c.start == kYes);
    // The answer alone does not tell which key gave it: in "yj" both would give yes. The used-up
    // script shows that y was passed over.
    EXPECT_TRUE(world.console().ScriptDone()) << c.keys;
  }
}

TEST_F(DialogTest, YesNoWordsFollowTheSelection) {
  world.ChangeOptions([&](ScreenOptions& o) { o.select = 1; });
  // The ASSERT macros leave only this lambda when they fail, and need it to return void.
  auto check = [&](const char8_t* yes, const char8_t* no, bool yes_marked) {
    const int yes_col = screen().FindColumn(13, U8(yes));
    const int no_col = screen().FindColumn(13, U8(no));
    ASSERT_GE(yes_col, 0) << screen().Dump();
    ASSERT_GT(no_col, yes_col) << screen().Dump();
    EXPECT_EQ(screen().Attributes(13, yes_col).reverse, yes_marked);
    EXPECT_EQ(screen().Attributes(13, no_col).reverse, !yes_marked);
  };
  world.console().Then([&] { check(u8"はい", u8"イイエ", true); }).Key(0x0C);
  world.console().Then([&] { check(u8"ハイ", u8"いいえ", false); }).Key('\r');
  EXPECT_EQ(AskYesNo(s(), "終了してよろしいですか？", ""), Answer::kNo);
  // The word not chosen is blanked once the answer is given, so only the marked no is left on the
  // row.
  EXPECT_EQ(screen().FindColumn(13, U8(u8"ハイ")), -1);
  EXPECT_GE(screen().FindColumn(13, U8(u8"いいえ")), 0);
}

TEST_F(DialogTest, YesNoWordColumns) {
  // Left column 25 for a 24-byte question: yes at (25 + 40) / 2 - 2, no at (25 + 40 + 28) / 2 - 3.
  world.console().Then([&] {
    // The divisions round down: 65 / 2 - 2 is 30 for the 4-byte yes, and 93 / 2 - 3 is 43 for the
    // 6-byte no.
    EXPECT_EQ(screen().FindColumn(13, U8(u8"はい")), 30);
    EXPECT_EQ(screen().FindColumn(13, U8(u8"イイエ")), 43);
  });
  world.console().Key('y');
  EXPECT_EQ(ConfirmQuit(s()), kYes);
  EXPECT_NE(screen().Row(11).find(U8(u8"終了してよろしいですか？")), std::string::npos);
}

struct InputCase {
  int width;
  std::string keys;
  int ending;
  std::string text;
};

TEST_F(DialogTest, LineInput) {
  // In a full field the cursor stays on the last byte. With width 3, "abcd" puts d before c and
  // cuts to "abd" with the cursor at 2; e then gives "abe", while a Backspace there removes b and
  // gives "ad". A zero byte starts an extended key, so it and the byte after it are dropped; that
  // row gives its length because a literal would end at the zero. Literals are split after a \x
  // escape where the next letter would be read as a hex digit.
  const InputCase cases[] = {
      {8,
       "abc\x08\x08"
       "d\r",
       1, "ad"},
      {8, "\x08\x08x\r", 1, "x"},
      {8, "abc\x1b", 2, "abc"},
      {3, "abcde\r", 1, "abe"},
      {3, "abcd\x08\r", 1, "ad"},
      {8,
       std::string("a\0\x48"
                   "b\r",
                   5),
       1, "ab"},
      // A double-byte character is edited whole.
      {8, "*.logう\x08\r", 1, "*.log"},
      {8, "日本\x08x\r", 1, "日x"},
      {8, "abcdef日\r", 1, "abcdef日"},
      {8, "abcdefg日\r", 1, "abcdefg"},  // it does not fit: not taken
      {8, "日日日日x\r", 1, "日日日x"},  // the last character is replaced
      {8, "日日日日\x08\x08\r", 1, "日日"},
      {8, "ab\x93\r", 1, "ab"},  // a lead byte without its second byte
  };
  for (const InputCase& c : cases) {
    world.console().Keys(c.keys);
    // The old content must be replaced whichever key ends the input, Escape included.
    std::string result = "junk";
    EXPECT_EQ(InputLine(s(), "番号を入れて下さい", "", c.width, result), c.ending) << c.keys;
    EXPECT_EQ(result, c.text) << c.keys;
  }
}

TEST_F(DialogTest, LineInputShowsTheFieldAndTheText) {
  world.console().Keys("ab").Then([&] {
    // The field with its brackets is 12 bytes, so the box is 18 wide and starts at 31. The text
    // starts at 40 - 8 / 2 = 36, which puts the cursor at 38 after two letters.
    EXPECT_EQ(screen().Row(13), std::string(31, ' ') + "|  [ ab       ]  |");
    EXPECT_EQ(screen().CursorColumn(), 38);
    EXPECT_EQ(screen().CursorRow(), 13);
  });
  world.console().Key('\r');
  std::string result;
  InputLine(s(), "", "", 8, result);
  EXPECT_EQ(result, "ab");
}

TEST_F(DialogTest, LineInputKeepsWhatArrivesTogetherAndDropsWhatCameBefore) {
  // This is waiting before the prompt opens, so the flush in InputLine drops it.
  world.console().TypeAhead("zz");
  // A pasted text, or the two bytes of a character from a UTF-8 terminal,
  // arrive together: the rest is waiting when the first byte is read.
  world.console().Key('C').Then([&] { world.console().TypeAhead("11111\r"); });
  std::string result;
  EXPECT_EQ(InputLine(s(), "", "", 8, result), kInputEnter);
  EXPECT_EQ(result, "C11111");
  world.console().Key('\x93').Then([&] { world.console().TypeAhead("\xfa\r"); });
  InputLine(s(), "", "", 8, result);
  EXPECT_EQ(result, "日");
}

// InputLine redraws its field through PadText after an edit, so the blanks also wipe what
// Backspace removed.
TEST_F(DialogTest, PadText) {
  EXPECT_EQ(PadText("abc", 5), "abc  ");
  EXPECT_EQ(PadText("abcde", 5), "abcde");
  EXPECT_EQ(PadText("abcdef", 5), "abcde");
}

TEST_F(DialogTest, MessagesAndNotFound) {
  world.console().Key('x');
  // The host is asked about the path when the box is made, so the expected line holds only while
  // no such file exists.
  ShowNotFound(s(), "ヘルプファイル", "/tmp/vopehelp.txt");
  EXPECT_NE(screen().Row(11).find(U8(u8"エラー")), std::string::npos);
  EXPECT_NE(screen().Row(12).find(U8(u8"ヘルプファイル")), std::string::npos);
  EXPECT_NE(screen().Row(13).find(U8(u8"/tmp/vopehelp.txt が見つかりません")), std::string::npos);
  EXPECT_TRUE(world.console().ScriptDone());
  // No key is scripted here: with kNo the box is drawn and the call returns.
  ShowMessage(s(), "", "☆  シーク中  ☆", "", Wait::kNo);
  // The terminal draws ☆ in one column; the second column stays blank.
  EXPECT_EQ(screen().FindColumn(12, U8(u8"☆   シーク中  ☆ ")), 32);
  EXPECT_EQ(screen().CursorRow(), 23);
}

TEST_F(DialogTest, PrintCenteredModes) {
  PrintCentered(s(), 2, "abcd", CenterMode::kPlain);
  EXPECT_EQ(screen().Row(2), std::string(38, ' ') + "abcd");
  PrintCentered(s(), 3, "abc", CenterMode::kHighlighted);
  EXPECT_EQ(screen().Row(3), std::string(39, ' ') + "abc");
  // Drops the output of the two prints above, so that the comparison sees only what the unknown
  // mode writes, a cursor move included.
  world.console().ClearWritten();
  PrintCentered(s(), 4, "x", static_cast<CenterMode>(2));
  EXPECT_EQ(world.console().written(), "");
}

TEST_F(DialogTest, AbortEndsWith255) {
  // 7 is no enumerator: it skips the box and the clearing but still ends with 255. EXPECT_EXIT
  // runs the call in a child process, so the loop goes on.
  for (int mode : {0, 1, 2, 7}) {
    EXPECT_EXIT(AbortProgram(s(), static_cast<AbortMode>(mode)), ::testing::ExitedWithCode(255), "")
        << mode;
  }
}

TEST_F(DialogTest, AbortGivesTheScreenBack) {
  const std::pair<AbortMode, std::string> cases[] = {
      {AbortMode::kAfterBox, "\x1b[2J\x1b[1;1H\x1b[?25h\x1b[?1049l"},
      {AbortMode::kFatalBox, U8(u8"致命的なエラーにより強制終了されます") + "\x1b[24;1H" +
                                 "\x1b[2J\x1b[1;1H\x1b[?25h\x1b[?1049l"},
  };
  for (const auto& [mode, sent] : cases) {
    // The output is matched on the child's stderr, so the console is exchanged inside the
    // statement. The closing $ demands that nothing follows the sequences that give the screen
    // back.
    EXPECT_EXIT(
        {
          static StderrConsole console;
          s().set_console(console);
          AbortProgram(s(), mode);
        },
        ::testing::ExitedWithCode(255), Literal(sent) + "$");
  }
}

}  // namespace
}  // namespace vope
