// The read marks in the entry list and the reader: what they draw, the keys
// K, G, Tab and Shift-Tab, the read mark of an entry shown and the answered
// mark of a reply that went into the up file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "browse/browse_commands.h"
#include "browse/entry_list.h"
#include "browse/reader.h"
#include "console/keys.h"
#include "console/status_line.h"
#include "platform/charset.h"
#include "support/browse/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::TestWorld;
using testing::U8;

constexpr int32_t kMessage = testing::kMessageEntry, kMail = testing::kMailEntry,
                  kNewFile = testing::kNewFileEntry;

class MarksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.ScanAndOpen(testing::EntriesToWriteFor({"本文"}));
    world.OpenMarks();
    ASSERT_TRUE(world.marks().on());
    world.ChangeOptions([](ScreenOptions& o) { o.unread_color = "[1m"; });
  }
  std::string Row(int r) { return world.screen().Row(r); }
  bool Bold(int r) { return world.screen().Attributes(r, 0).bold; }
  // The editor: a shell script run on the text file; the up file's rows and
  // their header and footer as the log loop takes them.
  void Editor(const std::string& body) {
    world.log().rows = LogRows{0, "vope.up", "vopehead.txt", "vopefoot.txt", "", "vopetres.txt"};
    world.log().lists.headers = EntryOrder{1, {0}};
    world.log().lists.footers = EntryOrder{1, {0}};
    world.WriteFile("edit.sh", "#!/bin/sh\n" + body + "\n");
    chmod(world.Path("edit.sh").c_str(), 0755);
    world.settings().editor = world.Path("edit.sh");
  }
  ScreenResult Command(int command) {
    return RunBrowseCommand(world.browsing(), command, [] {}).value_or(ScreenResult::kStay);
  }
  TestWorld world;
  int32_t& current_entry = world.log().current_entry;
  ReadMarks& marks = world.marks();
};

// An unread row between unread_color and default_color, an answered one with
// its "r" where the row has a blank; read rows as they always were.
TEST_F(MarksTest, TheListDrawsUnreadRowsInTheirColourAndAnsweredOnesWithR) {
  marks.NoteShown(world.display(), kMessage);
  marks.NoteAnswered(world.display(), kMessage);
  marks.NoteAnswered(world.display(), kMail);
  marks.NoteAnswered(world.display(), kNewFile);
  world.console().ClearWritten();
  DrawListPage(world.browsing(), 4);
  EXPECT_EQ(Row(4), U8(u8"M012 1230rねこまた         Re:1229)こんにちは"));
  EXPECT_FALSE(Bold(4));
  EXPECT_TRUE(Bold(5));
  EXPECT_EQ(Row(6), U8(u8"メール   rいぬ             お元気ですか"));
  EXPECT_TRUE(Bold(6));
  EXPECT_EQ(Row(7).substr(0, 12), "F003  007rNE");
  const std::string& bytes = world.console().written();
  const std::string mail_row = "\x1b[1m\x83\x81\x81\x5b\x83\x8b   r";
  EXPECT_NE(bytes.find(mail_row), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[1mM012"), std::string::npos);
  // Without unread_color the rows are drawn as before marks.
  world.ChangeOptions([](ScreenOptions& o) { o.unread_color = ""; });
  world.console().ClearWritten();
  DrawListPage(world.browsing(), 4);
  EXPECT_EQ(world.console().written().find("\x1b[1m"), std::string::npos);
  EXPECT_FALSE(Bold(5));
}

TEST_F(MarksTest, TheStatusLineSaysTheEntrysMarksAndTheUnreadCount) {
  marks.NoteShown(world.display(), kMessage);
  marks.NoteAnswered(world.display(), kMessage);
  EXPECT_TRUE(StatusLineText(ListStatus(world.browsing()))
                  .ends_with(SjisFromUtf8(U8(u8" [既読 返信済]  未読 3  1/4"))));
  current_entry = kMail;
  EXPECT_NE(StatusLineText(ReaderStatus(world.browsing()))
                .find(SjisFromUtf8(U8(u8" [未読]  未読 3  3/4  行 "))),
            std::string::npos);
}

// K and G in the list; Tab and Shift-Tab move the cursor round the log, the
// title bar saying a way round its end, a box saying there is none.
TEST_F(MarksTest, TheListsKeys) {
  world.console().Key('k').Then([&] {
    EXPECT_FALSE(Bold(4));
    EXPECT_TRUE(marks.of(kMessage).read());
  });
  world.console().Key('\t').Then([&] { EXPECT_EQ(current_entry, 1); });
  world.console().Extended(0x0F).Then([&] { EXPECT_EQ(current_entry, kNewFile); });
  world.console().Then([&] {
    EXPECT_NE(Row(0).find(U8(u8"末尾から検索しました")), std::string::npos)
        << world.screen().Dump();
  });
  world.console().Key('g').Then(
      [&] { EXPECT_NE(Row(11).find(U8(u8"すべて既読にしますか？")), std::string::npos); });
  world.console().Key('y').Then([&] {
    EXPECT_EQ(marks.unread(), 0);
    for (int r = 4; r <= 7; ++r) EXPECT_FALSE(Bold(r)) << r;
  });
  world.console().Key('\t').Then([&] {
    EXPECT_NE(Row(12).find(U8(u8"未読はありません。")), std::string::npos) << world.screen().Dump();
  });
  world.console().Key('x').Key('k').Then([&] {
    EXPECT_FALSE(marks.of(kNewFile).read());
    EXPECT_TRUE(Bold(7));
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunEntryList(world.browsing()), ScreenResult::kToChooser);
}

// The reader marks what it shows; K there leaves the entry unread; Tab opens
// the next unread entry.
TEST_F(MarksTest, TheReaderMarksWhatItShows) {
  world.console().Then([&] { EXPECT_TRUE(marks.of(kMessage).read()); });
  world.console().Key('k').Then([&] { EXPECT_FALSE(marks.of(kMessage).read()); });
  world.console().Key('\t').Then([&] {
    EXPECT_EQ(current_entry, 1);
    EXPECT_TRUE(marks.of(1).read());
    EXPECT_FALSE(marks.of(kMessage).read());
  });
  world.console().Extended(0x0F).Then([&] {
    EXPECT_EQ(current_entry, kMessage);
    EXPECT_EQ(Row(1).rfind("Message  #1230", 0), 0u);
  });
  world.console().Key(0x1B);
  EXPECT_EQ(RunReader(world.browsing()), ScreenResult::kBack);
  EXPECT_EQ(marks.unread(), 2);
}

// Answered once a reply's piece went into the up file: not after the reply was
// answered no, nor after its append failed.
TEST_F(MarksTest, AnsweredOnlyWhenTheReplyWentIntoTheUpFile) {
  Editor("printf 'added\\r\\n' >> \"$1\"");
  current_entry = kMessage;
  world.console().Key('n');  // no reply after all
  EXPECT_EQ(Command(CmdReply), ScreenResult::kRedraw);
  EXPECT_FALSE(marks.of(kMessage).answered());
  world.console().Key('y').Key('n').Key('x');  // written, then not added
  Command(CmdReply);
  EXPECT_FALSE(marks.of(kMessage).answered());
  world.console().Key('y').Key('y').Key('x');
  Command(CmdReply);
  EXPECT_TRUE(world.Exists("vope.up"));
  EXPECT_TRUE(marks.of(kMessage).answered());
  // A new mail to a typed member answers nothing.
  current_entry = kMail;
  world.console().Key('y').Keys("A1\r").Key('y').Key('x');
  Command(CmdNo);
  EXPECT_FALSE(marks.of(kMail).answered());
  EXPECT_TRUE(world.console().ScriptDone());
}

// The up file refuses the piece (it leads to /dev/null): the reply is kept,
// not added, and the mail stays unanswered.
TEST_F(MarksTest, AReplyWhoseAppendFailsIsNotAnswered) {
  Editor("printf 'added\\r\\n' >> \"$1\"");
  std::filesystem::create_symlink("/dev/null", world.Path("vope.up"));
  current_entry = kMail;
  world.console().Key('y').Key('y').Then([&] {
    EXPECT_NE(Row(11).find("vope.up " + U8(u8"に追加できませんでした。")), std::string::npos)
        << world.screen().Dump();
  });
  world.console().Key('x').Key('x');
  Command(CmdReply);
  EXPECT_FALSE(marks.of(kMail).answered());
  EXPECT_NE(world.ReadFile("vopetxt.sav").find("added"), std::string::npos);
  EXPECT_TRUE(world.console().ScriptDone());
}

}  // namespace
}  // namespace vope
