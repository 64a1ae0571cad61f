#include "write/compose.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/write/write_world.h"

namespace vope {
namespace {

using testing::FillTheDisk;
using testing::kNotAddedHeading;
using testing::LogBuilder;
using testing::U8;
using testing::WriteWorld;

constexpr int kMessage = testing::kMessageEntry, kMail = testing::kMailEntry;

// The drafts of a run whose editor takes UTF-8 (a UTF-8 locale) or Shift-JIS.
DraftCharsets EditorIn(bool utf8) {
  return DraftCharsetsFor(EditorCharset::kAuto, !utf8);
}

class ComposeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.ScanAndOpen(testing::EntriesToWriteFor({"本文"}));
    world.log().rows = LogRows{0, "vope.up", "vopehead.txt", "vopefoot.txt", "", "vopetres.txt"};
    world.log().lists.headers = EntryOrder{1, {0}};
    world.log().lists.footers = EntryOrder{1, {0}};
    world.WriteFile("vopewrit.txt", "WRIT %sec% [%title%]\r\n%mes%");
    Editor("printf 'added\\r\\n' >> \"$1\"");
  }
  // The editor: a shell script run on the text file.
  void Editor(const std::string& body) {
    world.WriteFile("edit.sh", "#!/bin/sh\n" + body + "\n");
    chmod(world.Path("edit.sh").c_str(), 0755);
    world.settings().editor = world.Path("edit.sh");
  }
  std::string Row(int r) { return world.screen().Row(r); }
  bool Shows(int row, const char8_t* text) { return Row(row).find(U8(text)) != std::string::npos; }
  // The piece of a text about the current entry, its fields as the list reads them.
  Piece PieceOf(ComposeKind k) {
    return Piece{k, FieldsOf(w, world.current(), world.current().header)};
  }
  WriteWorld world;
  Writing w = world.writing();
};

TEST_F(ComposeTest, AnEditorThatEmptiesOrRemovesTheTextAddsNothing) {
  for (const char* editor : {": > \"$1\"", "rm \"$1\""}) {
    Editor(editor);
    world.console().Key('y').Then(
        [&] { EXPECT_TRUE(Shows(12, u8"アップファイルに追加しませんでした。")) << editor; });
    world.console().Key('x');
    world.log().current_entry = kMessage;
    ReplyToEntry(w, world.current(), ComposeKind::kNormalReply);
    EXPECT_FALSE(world.Exists("vope.up")) << editor;
    EXPECT_FALSE(world.Exists("vopetxt.tmp")) << editor;
    EXPECT_EQ(world.write_state().counts[kNormalReplies], 0);
  }
}

TEST_F(ComposeTest, NoToTheReplyQuestionWritesNoFile) {
  world.console().Key('n');
  ReplyToEntry(w, world.current(), ComposeKind::kNormalReply);
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_FALSE(world.Exists("vope.up"));
}

TEST_F(ComposeTest, MailOnAMailAsksForAMemberNumberAndEscapeBacksOut) {
  world.log().current_entry = kMail;
  world.console().Then([&] { EXPECT_TRUE(Shows(11, u8"新規メールを書きますか？")); });
  world.console().Key('y').Then([&] { EXPECT_TRUE(Shows(11, u8"会員番号を入力して下さい。")); });
  world.console().Keys("C1\x1b");
  ComposeMail(w, world.current(), MailTo::kWriter);
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_FALSE(world.Exists("vope.up"));
}

TEST_F(ComposeTest, NewPostFromAMailGoesStraightToTheBoardList) {
  world.log().current_entry = kMail;
  world.WriteFile("vopewrit.txt", "WRIT %sec% %brd_name% [%title%]\r\n%mes%");
  world.console().Then([&] { EXPECT_TRUE(Shows(2, u8"書き込むボードを選んで下さい。")); });
  world.console().Key('\r').Key('y').Key('x');
  ComposePost(w, world.current(), PostKind::kNewPost);
  // The chosen board, and its name for the templates (as the board list pads it).
  const std::string up = world.ReadFile("vope.up");
  EXPECT_EQ(up.find("WRIT 12 雑談ボード "), 0u) << up;
  EXPECT_NE(up.find(" [タイトル行]\r\nadded\r\nフッタ\r\n"), std::string::npos) << up;
}

// The first board of the list is a one-line board: W and that board post
// one line a post through vopealin.txt.
TEST_F(ComposeTest, ANewPostToTheFirstBoardOfTheListWhenItIsAOneLineBoard) {
  LogBuilder log;
  log.Prompt("R").ReadSince();
  log.BoardResult(15, 1, "ひとこと", "検索中", true).Line("  1 A01234 ねこまた : やあ");
  log.BoardResult(12, 1, "雑談ボード", "検索中");
  log.Message({101, "A01234", "ねこまた", 12, "雑談ボード", "模型", {"一行目"}});
  log.SearchEnd().Prompt("M").Mail({});
  world.ScanAndOpen(log);
  world.log().current_entry = world.log().counts.entry_count - 1;
  ASSERT_EQ(world.current().kind(), kPrivateMail);
  world.WriteFile("vopealin.txt", "ALIN %sec% %title%\r\n");
  world.console().Then([&] { EXPECT_TRUE(Shows(4, u8"0015: #")) << world.screen().Dump(); });
  world.console().Key('\r').Key('y').Key('x');
  ComposePost(w, world.current(), PostKind::kNewPost);
  EXPECT_EQ(world.ReadFile("vope.up"), "ALIN 15 １行メッセージ\r\nALIN 15 added\r\n");
  EXPECT_EQ(world.write_state().counts[kOneLineBoardPosts], 2);
}

TEST_F(ComposeTest, NewPostOnAMessageOffersItsOwnBoardFirst) {
  world.log().current_entry = kMessage;
  world.console().Key('y').Then([&] {
    EXPECT_TRUE(Row(11).find(U8(u8"雑談ボード")) != std::string::npos);
    EXPECT_TRUE(Row(11).find(U8(u8"に書き込みますか？")) != std::string::npos);
  });
  world.console().Key('n').Then([&] { EXPECT_TRUE(Shows(2, u8"書き込むボードを選んで下さい。")); });
  world.console().Key('q');
  ComposePost(w, world.current(), PostKind::kNewPost);
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
}

TEST_F(ComposeTest, AFailedPieceIsNeverReportedAsAdded) {
  world.log().current_entry = kMessage;
  // The piece is longer than the room left; the message and the kept text fit.
  world.WriteFile("vopewrit.txt", std::string(100, 'W') + " [%title%]\r\n%mes%");
  const std::string text = "t\r\n" + std::string(100, 'b') + "\r\n";
  world.WriteFile("vopetxt.tmp", text);
  EXPECT_EXIT(
      {
        int seen = 0;
        world.console().Key('y').Then([&] {
          if (Row(11).find("vope.up") != std::string::npos) ++seen;
        });
        world.console().Key('x').Then([&] {
          if (Shows(12, u8"アップファイルに追加しませんでした。")) ++seen;
        });
        world.console().Key('x');
        FillTheDisk(200);
        const bool finished = FinishCompose(w, PieceOf(ComposeKind::kNewPostChosen));
        const bool kept = world.ReadFile("vopetxt.sav") == kNotAddedHeading + text;
        _exit(seen == 2 && kept && !finished && !world.Exists("vope.up") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ComposeTest, OneLinePostsThatFailKeepTheLinesNotYetPosted) {
  world.WriteFile("vopealin.txt", std::string(60, 'T') + " %title%\r\n");
  world.log().current_entry = testing::kOneLineEntry;
  world.WriteFile("vopetxt.tmp", "first\r\nsecond\r\nthird\r\n");
  EXPECT_EXIT(
      {
        world.console().Key('y').Key('x').Then([&] {
          if (!Shows(12, u8"アップファイルに追加しました。")) _exit(3);
        });
        world.console().Key('x');
        FillTheDisk(100);  // room for one post only
        FinishCompose(w, PieceOf(ComposeKind::kOneLinePost));
        const bool one = world.write_state().counts[kOneLineBoardPosts] == 1;
        const bool rest_kept =
            world.ReadFile("vopetxt.sav") == kNotAddedHeading + std::string("second\r\nthird\r\n");
        _exit(one && rest_kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The temporary directory fills up after start-up: a draft that cannot be
// written, in Shift-JIS or in the editor's charset, is said and not edited.
TEST_F(ComposeTest, ADraftThatCannotBeWrittenIsSaidAndNotEdited) {
  Editor("touch \"$0.ran\"");
  // The reply's draft is its title line "こんにちは": 12 bytes in Shift-JIS, 16 in UTF-8.
  for (const auto& [convert, room] : {std::pair{false, 4ul}, {true, 14ul}}) {
    world.write_state().drafts = EditorIn(convert);
    world.log().current_entry = kMessage;
    EXPECT_EXIT(
        {
          int seen = 0;
          world.console().Key('y').Then([&] {
            if (Shows(11, u8"テキストを用意できませんでした。") &&
                Row(12).find(world.Path("vopetxt.tmp")) != std::string::npos &&
                Shows(13, u8"ファイルが大きすぎます。")) {
              ++seen;
            }
          });
          world.console().Key('x');
          FillTheDisk(room);
          ReplyToEntry(w, world.current(), ComposeKind::kTitleChangeReply);
          const bool untouched = !world.Exists("edit.sh.ran") && !world.Exists("vopetxt.tmp") &&
                                 !world.Exists("vope.up");
          _exit(seen == 1 && untouched && world.console().ScriptDone() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << convert;
    world.console().ForgetScript();
  }
}

// The edited text cannot be written back in Shift-JIS, nor kept: it stays as
// the editor saved it, and the next compose keeps it before anything else.
TEST_F(ComposeTest, AnEditedTextThatCannotBeWrittenBackStaysUntilItIsKept) {
  world.write_state().drafts = EditorIn(true);
  Editor(
      "i=0; while [ $i -lt 100 ]; do echo a >> \"$1\"; i=$((i+1)); done; cp \"$1\" \"$0.saved\"");
  world.log().current_entry = kMessage;
  EXPECT_EXIT(
      {
        int seen = 0;
        world.console().Key('y').Then([&] {
          if (Row(11).find(world.Path("vopetxt.tmp") + U8(u8" に書き込めませんでした。")) !=
                  std::string::npos &&
              Row(13).find(U8(u8"テキストは ") + world.Path("vopetxt.tmp") +
                           U8(u8" に残してあります。")) != std::string::npos) {
            ++seen;
          }
        });
        world.console().Key('x');
        // 216 bytes in UTF-8 fit; 312 in Shift-JIS with CR LF do not.
        FillTheDisk(250, false);
        ReplyToEntry(w, world.current(), ComposeKind::kTitleChangeReply);
        const std::string saved = world.ReadFile("edit.sh.saved");
        const bool stayed = world.ReadFile("vopetxt.tmp") == saved && !world.Exists("vope.up");
        FillTheDisk(RLIM_INFINITY, false);
        world.console().Key('y').Then([&] {
          if (Shows(11, u8"残っていたテキストを")) ++seen;
        });
        world.console().Key('x').Key('n').Key('x');
        ReplyToEntry(w, world.current(), ComposeKind::kNormalReply);
        // The left text first; then the reply answered no, kept as well.
        const std::string sav = world.ReadFile("vopetxt.sav");
        const std::string left =
            U8(u8"---- 1996/07/13 21:05 保存できずに残っていたテキスト ----\n") + saved;
        const bool kept = sav.compare(0, left.size(), left) == 0 &&
                          sav.find(U8(u8"アップファイルに追加しなかったテキスト"), left.size()) !=
                              std::string::npos;
        _exit(seen == 2 && stayed && kept && !world.Exists("vopetxt.tmp") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The draft as the editor left it, on a UTF-8 locale (converted) and on a
// Shift-JIS one.
TEST_F(ComposeTest, TheDraftComesBackInTheCharsetItWasSavedIn) {
  struct Case {
    bool convert;
    std::string prepared;
    std::string editor;
    std::string draft;
    int unmappable;
    bool untouched;
  };
  const std::string append_eof = "printf 'a\\032b\\n' >> \"$1\"";
  const Case cases[] = {
      // A code without a Unicode form went out as 〓; a line left alone keeps it.
      {true, "\x85\x40\xED\x40\r\n", "printf 'x\\n' >> \"$1\"", "\x85\x40\xED\x40\r\nx\r\n", 0,
       false},
      {true, "\x85\x40\xED\x40\r\n", ":", "\x85\x40\xED\x40\r\n", 0, true},
      {true, "\x85\x40 t\r\n", "sed -i 's/t/u/' \"$1\"", "〓 u\r\n", 1, false},
      // Half-width kana saved in Shift-JIS read as UTF-8 too: the run's editor charset.
      {true, "t\r\n", "printf '\\310\\272 \\312\\262\\n' > \"$1\"", "〓 〓\r\n", 2, false},
      {true, "t\r\n", append_eof, "t\r\na〓b\r\n", 1, false},
      {false, "t\r\n", append_eof, "t\r\na〓b\r\n", 1, false},
      {false, "t\r\n", ":", "t\r\n", 0, true},
  };
  for (const Case& c : cases) {
    world.write_state().drafts = EditorIn(c.convert);
    world.WriteFile("vopetxt.tmp", c.prepared);
    Editor(c.editor);
    const std::optional<EditedDraft> edited = EditDraft(w);
    ASSERT_TRUE(edited) << c.editor;
    EXPECT_EQ(world.ReadFile("vopetxt.tmp"), c.draft) << c.editor;
    EXPECT_EQ(edited->reading.unmappable, c.unmappable) << c.editor;
    EXPECT_EQ(edited->reading.unchanged, c.untouched) << c.editor;
  }
}

TEST_F(ComposeTest, A0x1AInTheTextNeitherEndsItNorTheFootersLine) {
  Editor("printf 'a\\032b\\r\\n' >> \"$1\"");
  world.log().current_entry = kMail;
  world.console().Key('\r').Then([&] { EXPECT_TRUE(Shows(12, u8"「〓」にしました。")); });
  world.console().Key('x').Key('y').Key('x');
  ComposePost(w, world.current(), PostKind::kNewPost);
  EXPECT_EQ(world.ReadFile("vope.up"), "WRIT 12 [タイトル行]\r\na〓b\r\nフッタ\r\n");
}

TEST_F(ComposeTest, AnUntouchedDraftIsAskedAboutStartingOnNo) {
  struct Case {
    bool convert;
    const char* editor;
    bool added;
  };
  const Case cases[] = {
      {false, ":", false},
      {true, ":", false},
      {true, "printf 'x\\n' >> \"$1\"", true},
  };
  for (const Case& c : cases) {
    world.write_state().drafts = EditorIn(c.convert);
    Editor(c.editor);
    world.log().current_entry = kMail;
    const int before = world.write_state().counts[kNewPosts];
    world.console().Key('\r').Then([&] {
      EXPECT_TRUE(Shows(11, u8"アップファイルに追加しますか？"));
      // The no of the word set marked, the yes not.
      EXPECT_EQ(Shows(13, u8"いいえ") && Shows(13, u8"ハイ"), !c.added) << c.editor;
    });
    world.console().Key('\r').Key('x');
    ComposePost(w, world.current(), PostKind::kNewPost);
    EXPECT_EQ(world.write_state().counts[kNewPosts] - before, c.added ? 1 : 0) << c.editor;
    EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  }
}

// A changed text the user does not add is kept, and the box says where.
TEST_F(ComposeTest, AChangedTextAnsweredNoIsKept) {
  world.log().current_entry = kMail;
  world.console().Key('\r').Key('n').Then([&] {
    EXPECT_TRUE(Shows(12, u8"アップファイルに追加しませんでした。"));
    EXPECT_TRUE(Shows(13, u8"テキストは "));
    EXPECT_TRUE(Shows(13, u8" の末尾に残しました。"));
  });
  world.console().Key('x');
  ComposePost(w, world.current(), PostKind::kNewPost);
  EXPECT_FALSE(world.Exists("vope.up"));
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_EQ(world.ReadFile("vopetxt.sav"),
            "---- 1996/07/13 21:05 アップファイルに追加しなかったテキスト ----\r\n"
            "タイトル行\r\nadded\r\n");
}

// A reading that made 〓 keeps the text as the editor saved it, byte for
// byte, before the question; a no then keeps nothing more.
TEST_F(ComposeTest, ATextThatLostCharactersIsKeptAsSaved) {
  world.write_state().drafts = EditorIn(true);
  Editor(std::string("printf '") + U8(u8"猫🙂") + "\\n' >> \"$1\"");
  world.log().current_entry = kMail;
  world.console().Key('\r').Then([&] {
    EXPECT_TRUE(Shows(12, u8"Shift-JISにない文字を1個「〓」にしました。"));
    EXPECT_TRUE(Shows(13, u8"保存したままのテキストは "));
  });
  world.console().Key('x').Key('n').Key('x');
  ComposePost(w, world.current(), PostKind::kNewPost);
  const std::string as_saved =
      U8(u8"---- 1996/07/13 21:05 「〓」にする前のテキスト "
         u8"----\nタイトル行\n猫🙂\n");
  EXPECT_EQ(world.ReadFile("vopetxt.sav"), as_saved);
}

// A first line longer than a title is cut on its last whole character; the
// box says what is dropped before the question.
TEST_F(ComposeTest, ATitleTooLongIsCutWithABox) {
  std::string title;
  for (int i = 0; i < 32; ++i) title += "で";
  Editor("printf '%s\\r\\nbody\\r\\n' '" + title + "本当に' > \"$1\"");
  world.log().current_entry = kMail;
  world.console().Key('\r').Then([&] {
    EXPECT_TRUE(Shows(11, u8"タイトルは64バイトまでです。"));
    EXPECT_TRUE(Shows(12, u8"入らない部分：本当に"));
  });
  world.console().Key('x').Key('y').Key('x');
  ComposePost(w, world.current(), PostKind::kNewPost);
  EXPECT_EQ(world.ReadFile("vope.up"), "WRIT 12 [" + title + "]\r\nbody\r\nフッタ\r\n");
}

// A draft the bytes leave open is read in the charset the last decided draft
// of the run came back in, and the box says which reading was taken.
TEST_F(ComposeTest, AnOpenDraftTakesTheLastDraftsCharset) {
  world.write_state().drafts = EditorIn(true);
  const std::string to_cp932 = "iconv -f UTF-8 -t CP932 \"$1\" > \"$1.x\" && mv \"$1.x\" \"$1\"";
  // The first comes back in Shift-JIS with the title line: decided.
  Editor("printf 'a\\n' >> \"$1\" && " + to_cp932);
  world.WriteFile("vopetxt.tmp", "タイトル行\r\n");
  ASSERT_TRUE(EditDraft(w));
  EXPECT_EQ(world.write_state().drafts.last_decided, TextCharset::kShiftJis);
  // The second holds half-width kana alone, which read as UTF-8 too.
  Editor("printf '\\320\\260\\n' > \"$1\"");
  world.WriteFile("vopetxt.tmp", "タイトル行\r\n");
  const std::optional<EditedDraft> edited = EditDraft(w);
  ASSERT_TRUE(edited);
  EXPECT_EQ(world.ReadFile("vopetxt.tmp"), "ﾐｰ\r\n");
  world.console().Then([&] {
    EXPECT_TRUE(Shows(11, u8"Shift-JISとして読みました（UTF-8としても読めます）。"));
    EXPECT_TRUE(Shows(12, u8"読んだ文字：ﾐｰ"));
    EXPECT_TRUE(Shows(13, u8"UTF-8なら：а"));
  });
  world.console().Key('x').Key('n').Key('x');
  FinishCompose(w, PieceOf(ComposeKind::kNewPostChosen), *edited);
}

// An editor that cannot be run is said; nothing is asked and nothing added.
TEST_F(ComposeTest, AnEditorThatIsNotFoundIsSaid) {
  world.settings().editor = "no-such-editor-here";
  world.log().current_entry = kMail;
  world.console().Key('\r').Then([&] {
    EXPECT_TRUE(Shows(11, u8"エディターを起動できませんでした。"));
    EXPECT_TRUE(Shows(12, u8"no-such-editor-here"));
    EXPECT_TRUE(Shows(13, u8"終了コード 127"));
  });
  world.console().Key('x');
  ComposePost(w, world.current(), PostKind::kNewPost);
  EXPECT_TRUE(world.console().ScriptDone());
  EXPECT_FALSE(world.Exists("vope.up"));
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_FALSE(world.Exists("vopetxt.sav"));
}

TEST_F(ComposeTest, NoEntriesOffersNewPostsUntilTheUserQuits) {
  world.ScanAndOpen(LogBuilder().ReadSince().BoardResult(3, 1, "ホビー", "未読なし"));
  world.console().Then([&] { EXPECT_TRUE(Shows(12, u8"メッセージが見つかりませんでした。")); });
  world.console().Key('x').Then([&] { EXPECT_TRUE(Shows(2, u8"書き込むボードを選んで下さい。")); });
  world.console().Key('\r').Key('y').Key('x');  // a post to board 3
  world.console().Key('q').Key('n');            // quit? no
  world.console().Key(0x1B).Key('y');           // quit? yes
  world.WriteFile("vopewrit.txt", "WRIT %sec% %brd_name% [%title%]\r\n%mes%");
  EXPECT_EQ(RunNoEntries(w), ScreenResult::kEndProgram);
  const std::string up = world.ReadFile("vope.up");
  EXPECT_EQ(up.find("WRIT 3 ホビー "), 0u) << up;
  EXPECT_NE(up.find(" [タイトル行]\r\nadded\r\nフッタ\r\n"), std::string::npos) << up;
  EXPECT_EQ(world.write_state().counts[kNewPosts], 1);
}

TEST_F(ComposeTest, NoEntriesWithoutABoardListGoesBackToTheChooser) {
  world.ScanAndOpen(LogBuilder().Line("x"));
  world.console().Key('x').Then(
      [&] { EXPECT_TRUE(Shows(11, u8"ボード情報がログファイル中にありません。")); });
  world.console().Key('x');
  EXPECT_EQ(RunNoEntries(w), ScreenResult::kToChooser);
}

}  // namespace
}  // namespace vope
