/*
 * Checks the pieces the Assemble functions add to vope.up, with a scripted console and files on
 * disk. A test stands on an entry, which reads the fields, puts the draft into vopetxt.tmp and
 * assembles; the expected text shows how template, header, message and footer come together. Stand
 * replaces the fields, so a test that alters them does so after that call. The failure tests run
 * out of disk space, link the up file to /dev/null or remove a template, and look at what is left.
 * Those that limit the disk or end the program run in a child process, whose exit code carries the
 * verdict.
 */
#include "write/up_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/write/write_world.h"

namespace vope {
namespace {

using testing::FillTheDisk;
using testing::kNotAddedHeading;
using testing::LogBuilder;
using testing::U8;
using testing::WriteWorld;

LogBuilder Entries() {
  return testing::EntriesToWriteFor({"本文"});
}
constexpr int kMessage = testing::kMessageEntry, kOneLine = testing::kOneLineEntry,
              kMail = testing::kMailEntry, kNewFile = testing::kNewFileEntry;

class UpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteFieldTemplates(world.dir());
    world.ScanAndOpen(Entries());
    world.log().rows = LogRows{0, "vope.up", "vopehead.txt", "vopefoot.txt", "", "vopetres.txt"};
    // One entry in each list, so that the pieces of a test get the same header and footer however
    // many it adds.
    world.log().lists.headers = EntryOrder{1, {0}};
    world.log().lists.footers = EntryOrder{1, {0}};
  }
  // Stands on the entry: the fields of its piece, its header read as the
  // writing flows read it.
  void Stand(int entry) {
    // Set before world.current() is read, so that the fields are those of the new entry and not of
    // the one before.
    world.log().current_entry = entry;
    const CurrentEntry& current = world.current();
    fields = FieldsOf(w, current, WritersHeader(w, current));
  }
  void Text(const std::string& text) { world.WriteFile("vopetxt.tmp", text); }
  std::string UpFile() { return world.ReadFile("vope.up"); }
  // Reads the counts of this process: what the child of an EXPECT_EXIT counts does not reach the
  // parent, so such a test has to check it inside the child.
  int Count(UpFileCount counter) { return world.write_state().counts[counter]; }
  WriteWorld world;
  // Made from world, so it must stay declared below it: members are initialised in the order of
  // their declaration.
  Writing w = world.writing();
  MacroFields fields;
};

// The entry's writer (A01234) stands in the H line's handle, the user (A09999) in the template's
// first line and in the F line.
TEST_F(UpFileTest, NormalReplyHasTheEntrysHeaderAndTheWritersFooter) {
  Stand(kMessage);
  Text("＞本文\r\nお返事です\r\n");
  ASSERT_TRUE(AssembleNormalReply(w, fields));
  EXPECT_EQ(UpFile(),
            "RESP 12 1230 [こんにちは] A09999\r\n"
            "H M12 1230 ねこまた\r\n＞本文\r\nお返事です\r\nF A09999 じぶん\r\nEND\r\n");
  EXPECT_EQ(Count(kNormalReplies), 1);
  // The footer and the template printed copies: the piece's fields are as they were read.
  EXPECT_EQ(fields.id + " " + fields.handle, "A01234 ねこまた");
}

// A 0x1A that the log's handle carries into the header would end the upload:
// it becomes 〓, counted in a box, and the rest of the piece follows.
TEST_F(UpFileTest, A0x1AFromTheLogBecomesGetaAndCutsNothing) {
  // This log replaces the one of SetUp and has a single message, hence Stand(0) below.
  world.ScanAndOpen(
      testing::OneMessage({101, "A01234", "ね\x1Aこ", 3, "ホビー", "模型", {"本文"}}));
  Stand(0);
  Text("お返事\r\n");
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"Shift-JISにない文字を1個「〓」にしました。")),
              std::string::npos);
  });
  world.console().Key('x');
  ASSERT_TRUE(AssembleNormalReply(w, fields));
  EXPECT_EQ(UpFile(),
            "RESP 3 101 [模型] A09999\r\nH M3 101 ね〓こ\r\nお返事\r\nF A09999 じぶん\r\nEND\r\n");
}

// The template comes from the log's rows, here a file other than the one SetUp names. The first
// line of the text fills %title% and is taken out of %mes%, so it does not appear twice.
TEST_F(UpFileTest, TitleChangeReplyTakesItsTitleFromTheTextsFirstLine) {
  world.log().rows.tres_file = "mytres.txt";
  world.WriteFile("mytres.txt", "MYTRES [%title%]\r\n%mes%");
  Stand(kMessage);
  Text("新しい題\r\n本文\r\n");
  ASSERT_TRUE(AssembleTitleChangeReply(w, fields));
  EXPECT_EQ(UpFile(), "MYTRES [新しい題]\r\nH M12 1230 ねこまた\r\n本文\r\nF A09999 じぶん\r\n");
  EXPECT_EQ(Count(kTitleChangeReplies), 1);
}

TEST_F(UpFileTest, MailsSeeTheAddresseesIdAndTheWritersHandle) {
  Stand(kMail);
  Text("Re:お元気ですか\r\n元気です\r\n");
  ASSERT_TRUE(AssembleMail(w, ComposeKind::kMailReply, fields));
  EXPECT_EQ(UpFile(), "MAIL B05678 じぶん [Re:お元気ですか]\r\n元気です\r\nF A09999 じぶん\r\n");
  Stand(kMessage);
  Text("Re:こんにちは\r\nメールで\r\n");
  ASSERT_TRUE(AssembleMail(w, ComposeKind::kMailReplyToPost, fields));
  Stand(kMessage);
  // The address comes from the fields, not from the entry: set after Stand, it sends the mail to
  // C11111 though the entry is by A01234.
  fields.id = "C11111";
  Text("題\r\n新しく\r\n");
  ASSERT_TRUE(AssembleMail(w, ComposeKind::kNewMail, fields));
  EXPECT_EQ(UpFile(),
            "MAIL B05678 じぶん [Re:お元気ですか]\r\n元気です\r\nF A09999 じぶん\r\n"
            "MAIL A01234 じぶん [Re:こんにちは]\r\nH M12 1230 ねこまた\r\nメールで\r\n"
            "F A09999 じぶん\r\n"
            "MAIL C11111 じぶん [題]\r\n新しく\r\nF A09999 じぶん\r\n");
  // A mail reply to a mail and one to a post share a counter; only the new mail goes to the other.
  EXPECT_EQ(Count(kMailReplies), 2);
  EXPECT_EQ(Count(kNewMails), 1);
}

TEST_F(UpFileTest, NewPostHasNoHeader) {
  Stand(kMessage);
  Text("タイトル行\r\n新しい話\r\n");
  ASSERT_TRUE(AssembleNewPost(w, fields));
  EXPECT_EQ(UpFile(), "WRIT 12 [タイトル行]\r\n新しい話\r\nF A09999 じぶん\r\n");
  EXPECT_EQ(Count(kNewPosts), 1);
}

// The destination takes the place of the entry's own board, 12, while its message number 1230
// stays. A mail has no such number, so its place is left empty and two spaces meet after 21.
TEST_F(UpFileTest, MoveReplyGoesToTheDestinationWithTheMovedEntrysFields) {
  Stand(kMessage);
  Text("移動の題\r\n本文\r\n");
  ASSERT_TRUE(AssembleMoveReply(w, fields, 20));
  Stand(kMail);
  Text("メールから\r\n本文\r\n");
  ASSERT_TRUE(AssembleMoveReply(w, fields, 21));
  EXPECT_EQ(UpFile(),
            "JRES 20 1230 [移動の題] さん\r\nH M12 1230 ねこまた\r\n本文\r\nF A09999 じぶん\r\n"
            "JRES 21  [メールから] さん\r\n本文\r\nF A09999 じぶん\r\n");
  EXPECT_EQ(Count(kMoveReplies), 2);
}

TEST_F(UpFileTest, KindsWithoutAHeader) {
  for (int entry : {kMail, kNewFile, kOneLine}) {
    Stand(entry);
    Text("t\r\nb\r\n");
    ASSERT_TRUE(AssembleMoveReply(w, fields, 3));
    // The up file grows from one entry to the next, so each pass looks through the earlier pieces
    // too.
    EXPECT_EQ(UpFile().find("H "), std::string::npos) << entry;
  }
}

// The blank line makes no piece. The last line has 1 + 40 * 2 = 81 bytes; a cut at 64 would fall
// inside a character, so the first piece takes 63 bytes (the a and 31 characters) and the second
// the other 18. With two short lines and 70 bytes cut into 64 and 6, that makes six pieces.
TEST_F(UpFileTest, OneLinePostsArePiecesOfTheirOwn) {
  Stand(kOneLine);
  std::string kanji;
  for (int i = 0; i < 40; ++i) kanji += "字";
  Text("１行メッセージ\r\n\r\nやあ\r\n" + std::string(70, 'x') + "\r\na" + kanji + "\r\n");
  ASSERT_TRUE(AssembleOneLinePosts(w, fields));
  // A line longer than a title goes in pieces of a title's length, none lost,
  // no character split.
  EXPECT_EQ(UpFile(), "ALIN 15 １行メッセージ\r\nALIN 15 やあ\r\nALIN 15 " + std::string(64, 'x') +
                          "\r\nALIN 15 xxxxxx\r\nALIN 15 a" + kanji.substr(0, 62) + "\r\nALIN 15 " +
                          kanji.substr(62) + "\r\n");
  EXPECT_EQ(Count(kOneLineBoardPosts), 6);
}

TEST_F(UpFileTest, AOneLinePostHasNoLengthCap) {
  Stand(kOneLine);
  std::string line;
  for (int i = 0; line.size() < 5000; ++i) line += std::to_string(i % 10);
  Text(line + "\r\n");
  ASSERT_TRUE(AssembleOneLinePosts(w, fields));
  std::string expected;
  for (size_t at = 0; at < line.size(); at += 64) {
    expected += "ALIN 15 " + line.substr(at, 64) + "\r\n";
  }
  EXPECT_EQ(UpFile(), expected);
  // 78 pieces of 64 bytes hold 4992 of the 5000; the last 8 make the 79th.
  EXPECT_EQ(Count(kOneLineBoardPosts), 79);
}

TEST_F(UpFileTest, ALongTitleLineIsCutAndTheBodyStartsOnTheSecondLine) {
  Stand(kMessage);
  std::string title;
  for (int i = 0; i < 50; ++i) title += "題";  // 100 bytes
  Text(title + "\r\n本文\r\n");
  ASSERT_TRUE(AssembleNewPost(w, fields));
  // 64 bytes are 32 of the 50 characters. The rest of the title line is dropped, not moved into
  // the body.
  EXPECT_EQ(UpFile(), "WRIT 12 [" + title.substr(0, 64) + "]\r\n本文\r\nF A09999 じぶん\r\n");
}

TEST_F(UpFileTest, EarlierPiecesStayInFrontAndMesCanStandTwice) {
  world.WriteFile("vope.up", "an earlier run's piece\r\n");
  world.WriteFile("vopewrit.txt", "[%mes%][%mes%]\r\n");
  // A footer with nothing between its marks adds nothing, so each %mes% is the body alone.
  world.WriteFile("vopefoot.txt", "#\r\n#\r\n");
  Stand(kMessage);
  Text("t\r\nb\r\n");
  ASSERT_TRUE(AssembleNewPost(w, fields));
  EXPECT_EQ(UpFile(), "an earlier run's piece\r\n[b\r\n][b\r\n]\r\n");
}

TEST_F(UpFileTest, TheMessageStartsEmptyForEveryBuild) {
  // The message is put together in vopetxt2.tmp; had the build appended to it, the old line would
  // come out in the piece.
  world.WriteFile("vopetxt2.tmp", "left over\r\n");
  Stand(kMessage);
  Text("t\r\nb\r\n");
  ASSERT_TRUE(AssembleNewPost(w, fields));
  EXPECT_EQ(UpFile().find("left over"), std::string::npos);
}

// The message is 202 bytes of body and 17 of footer, 219 in all, under the limit of 300. The
// template's first line adds 106, so the piece has 325 and cannot fit even where no up file stood
// before.
TEST_F(UpFileTest, AFullDiskLeavesTheUpFileAsItWasOrAbsentAndKeepsTheText) {
  // The template makes the piece longer than the room left; the message and the kept text fit.
  world.WriteFile("vopewrit.txt", std::string(100, 'W') + " [%title%]\r\n%mes%");
  const std::string text = "t\r\n" + std::string(200, 'b') + "\r\n";
  for (const bool up_file_before : {true, false}) {
    // What the child of the first pass wrote is still on the disk, so the second pass clears it.
    std::remove(world.Path("vope.up").c_str());
    std::remove(world.Path("vopetxt.sav").c_str());
    const std::string before(100, 'p');
    if (up_file_before) world.WriteFile("vope.up", before);
    Stand(kMessage);
    Text(text);
    EXPECT_EXIT(
        {
          world.console().Then([&] {
            const bool said =
                world.screen().Row(11).find("vope.up " + U8(u8"に追加できませんでした。")) !=
                    std::string::npos &&
                world.screen().Row(12).find(U8(u8"ファイルが大きすぎます。")) != std::string::npos;
            // A failed EXPECT in the child would not fail the test in the parent, so the checks
            // become exit codes: 3 for the wrong box, 1 for wrong files or counts.
            if (!said) _exit(3);
          });
          world.console().Key('x');
          FillTheDisk(300);
          const bool added = AssembleNewPost(w, fields);
          const bool kept = world.ReadFile("vopetxt.sav") == kNotAddedHeading + text;
          const bool unchanged =
              up_file_before ? world.ReadFile("vope.up") == before : !world.Exists("vope.up");
          _exit(!added && kept && unchanged && !world.Exists("vopetxt.tmp") && Count(kNewPosts) == 0
                    ? 0
                    : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << up_file_before;
    world.console().ForgetScript();
  }
}

TEST_F(UpFileTest, AMessageFileThatFillsTheDiskIsNamedAndTheTextKept) {
  // The footer's 292 bytes and the body's 202 pass the limit of 300 already in the message file,
  // so the build fails before an up file is made.
  world.WriteFile("vopefoot.txt", "#\r\n" + std::string(290, 'f') + "\r\n#\r\n");
  Stand(kMessage);
  const std::string text = "t\r\n" + std::string(200, 'b') + "\r\n";
  Text(text);
  EXPECT_EXIT(
      {
        world.console().Then([&] {
          const std::string row = world.screen().Row(11);
          if (row.find(world.Path("vopetxt2.tmp") + U8(u8" に書き込めませんでした。")) ==
              std::string::npos) {
            _exit(3);
          }
        });
        world.console().Key('x');
        FillTheDisk(300);
        const bool added = AssembleNewPost(w, fields);
        const bool kept = world.ReadFile("vopetxt.sav") == kNotAddedHeading + text;
        _exit(!added && kept && !world.Exists("vope.up") ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// An up file that is a link to /dev/null takes every write, but its flush to
// the disk fails: no piece is counted as added, and each text is kept.
TEST_F(UpFileTest, AFlushThatFailsIsAFailedAppendAndEveryTextIsKept) {
  std::filesystem::create_symlink("/dev/null", world.Path("vope.up"));
  Stand(kMessage);
  for (const char* body : {"一つ目\r\n", "二つ目\r\n"}) {
    Text(std::string("t\r\n") + body);
    world.console().Then([&] {
      EXPECT_NE(world.screen().Row(11).find("vope.up " + U8(u8"に追加できませんでした。")),
                std::string::npos);
      EXPECT_NE(world.screen().Row(12).find(U8(u8"この種類のファイルには書き込めません。")),
                std::string::npos);
      EXPECT_NE(world.screen().Row(13).find(world.Path("vopetxt.sav")), std::string::npos);
    });
    world.console().Key('x');
    EXPECT_FALSE(AssembleNewPost(w, fields));
  }
  // The second failure appends to the kept texts: both drafts are there, in order, each under its
  // own heading.
  EXPECT_EQ(world.ReadFile("vopetxt.sav"), std::string(kNotAddedHeading) + "t\r\n一つ目\r\n" +
                                               kNotAddedHeading + "t\r\n二つ目\r\n");
  EXPECT_EQ(Count(kNewPosts), 0);
  // The failed append has neither removed the link nor put a plain file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(world.Path("vope.up")));
}

TEST_F(UpFileTest, MissingTemplatesEndTheProgram) {
  Stand(kMessage);
  Text("t\r\nb\r\n");
  std::remove(world.Path("vopewrit.txt").c_str());
  EXPECT_EXIT(
      {
        world.console().Key('x').Key('x');
        AssembleNewPost(w, fields);
      },
      ::testing::ExitedWithCode(255), "");
  // The child worked in the same directory, so a piece written before it ended would be seen here.
  EXPECT_EQ(UpFile(), "");
}

}  // namespace
}  // namespace vope
