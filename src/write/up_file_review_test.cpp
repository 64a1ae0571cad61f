#include "write/up_file_review.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text_utils.h"
#include "support/write/write_world.h"

namespace vope {
namespace {

using testing::FillTheDisk;
using testing::U8;
using testing::WriteWorld;

// Shift-JIS, CR LF, as the writer makes it.
const std::string kUpFile = "WRIT 3 [題]\r\n本文です。\r\nabc\r\n";

class UpFileReviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.write_state().drafts = DraftCharsetsFor(EditorCharset::kAuto, false);
  }
  // The editor: a shell script run on the text file.
  void Editor(const std::string& body) {
    world.WriteFile("edit.sh", "#!/bin/sh\n" + body + "\n");
    chmod(world.Path("edit.sh").c_str(), 0755);
    world.settings().editor = world.Path("edit.sh");
  }
  ReviewResult Review() {
    return ReviewFile(world.display(),
                      UpFileReviewOf(world.session(), world.write_state(), world.Path("vope.up")),
                      world.write_state().drafts);
  }
  bool Shows(int row, const char8_t* text) {
    return world.screen().Row(row).find(U8(text)) != std::string::npos;
  }
  WriteWorld world;
};

// The editor has the up file in UTF-8 with LF; what it saved replaces the up
// file in Shift-JIS with CR LF, and the old one is the newest backup.
TEST_F(UpFileReviewTest, AnEditedUpFileReplacesTheOldOneWhichBecomesTheBackup) {
  world.WriteFile("vope.up", kUpFile);
  world.WriteFile("vope.up.bak", "the backup before\r\n");
  Editor(U8(u8"grep -q '^本文です。$' \"$1\" && sed -i 's/本文/訂正/' \"$1\""));
  world.console().Then([&] { EXPECT_TRUE(Shows(11, u8"アップファイルを書き換えますか？")); });
  world.console().Key('y').Then(
      [&] { EXPECT_TRUE(Shows(11, u8"アップファイルを書き換えました。")); });
  world.console().Key('x');
  EXPECT_EQ(Review(), ReviewResult::kRewritten);
  EXPECT_EQ(world.ReadFile("vope.up"), "WRIT 3 [題]\r\n訂正です。\r\nabc\r\n");
  EXPECT_EQ(world.ReadFile("vope.up.bak"), kUpFile);
  EXPECT_EQ(world.ReadFile("vope.up.b01"), "the backup before\r\n");
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_FALSE(world.Exists("vope.up.new"));
  EXPECT_FALSE(world.Exists("vopetxt.sav"));
}

// A code the editor's charset lacks (8540, which has no character) goes out as 〓;
// a line left alone keeps it, a changed one keeps the 〓, which a box counts
// before the question, and the text as saved is kept first.
TEST_F(UpFileReviewTest, ACharacterTheEditorLacksIsCountedInABox) {
  world.WriteFile("vope.up",
                  "a\x85\x40"
                  "b\r\nk\x85\x40\r\n");
  Editor("sed -i 's/^a/A/' \"$1\"");
  world.console().Then([&] {
    EXPECT_TRUE(Shows(12, u8"Shift-JISにない文字を1個「〓」にしました。"));
    EXPECT_TRUE(Shows(13, u8"保存したままのテキストは"));
  });
  world.console().Key('x').Key('y').Key('x');
  EXPECT_EQ(Review(), ReviewResult::kRewritten);
  EXPECT_EQ(world.ReadFile("vope.up"), "A〓b\r\nk\x85\x40\r\n");
  EXPECT_EQ(world.ReadFile("vope.up.bak"),
            "a\x85\x40"
            "b\r\nk\x85\x40\r\n");
  EXPECT_EQ(world.ReadFile("vopetxt.sav"),
            U8(u8"---- 1996/07/13 21:05 「〓」にする前のテキスト ----\nA〓b\nk〓\n"));
}

// No: the up file stays as it was, and the edited text goes to vopetxt.sav as
// the editor saved it.
TEST_F(UpFileReviewTest, ARefusedEditLeavesTheUpFileAndKeepsTheText) {
  world.WriteFile("vope.up", kUpFile);
  Editor("printf 'more\\n' >> \"$1\"");
  world.console().Key('n').Then([&] { EXPECT_TRUE(Shows(11, u8"編集したテキストを")); });
  world.console().Key('x');
  EXPECT_EQ(Review(), ReviewResult::kKept);
  EXPECT_EQ(world.ReadFile("vope.up"), kUpFile);
  EXPECT_FALSE(world.Exists("vope.up.bak"));
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_EQ(world.ReadFile("vopetxt.sav"),
            U8(u8"---- 1996/07/13 21:05 アップファイルを書き換えなかったテキスト ----\n"
               u8"WRIT 3 [題]\n本文です。\nabc\nmore\n"));
}

// An editor that saves the text as it was given, with its line ends
// changed, or in Shift-JIS without an edit changes nothing: no question, no
// backup, the up file's own bytes (a 0x1A and the codes CP932 has twice
// included). In Shift-JIS the editor has the up file's own bytes.
TEST_F(UpFileReviewTest, AnUnchangedUpFileAsksNothing) {
  const std::string up_file = kUpFile + "\x87\x90\x1A\xFA\x54\r\n";
  const std::string to_cp932 = "iconv -f UTF-8 -t CP932 \"$1\" > \"$1.x\" && mv \"$1.x\" \"$1\"";
  const std::pair<bool, std::string> cases[] = {
      {true, "true"},
      {true, "sed -i 's/$/\\r/' \"$1\""},
      {true, to_cp932},
      {false, "grep -q \"$(printf '\\226\\173')\" \"$1\" && sed -i 's/\\r$//' \"$1\""},
  };
  for (const auto& [utf8, editor] : cases) {
    world.write_state().drafts = DraftCharsetsFor(EditorCharset::kAuto, !utf8);
    world.WriteFile("vope.up", up_file);
    Editor(editor);
    world.console().ClearWritten();
    EXPECT_EQ(Review(), ReviewResult::kUnchanged) << editor;
    EXPECT_EQ(world.console().written().find(U8(u8"書き換えますか")), std::string::npos);
    EXPECT_EQ(world.ReadFile("vope.up"), up_file) << editor;
    EXPECT_FALSE(world.Exists("vope.up.bak")) << editor;
    EXPECT_FALSE(world.Exists("vopetxt.tmp")) << editor;
  }
}

// A piece the user leaves alone keeps its codes, even where another piece
// holds the same character under another code; a user-defined character
// comes back from a Shift-JIS-saving editor as it was.
TEST_F(UpFileReviewTest, UntouchedPiecesKeepTheirCodes) {
  const std::string up_file =
      "WRIT 3 [一]\r\n\x87\x90\xFA\x54\r\nWRIT 3 [二]\r\n\x81\xE0\x81\xCA\xFA\x5B\r\n"
      "\xF0\x40\r\n";
  const std::string to_cp932 = "iconv -f UTF-8 -t CP932 \"$1\" > \"$1.x\" && mv \"$1.x\" \"$1\"";
  for (const std::string& save : {std::string("true"), to_cp932}) {
    world.WriteFile("vope.up", up_file);
    Editor("printf 'P.S.\\n' >> \"$1\" && " + save);
    world.console().Key('y').Key('x');
    EXPECT_EQ(Review(), ReviewResult::kRewritten) << save;
    EXPECT_EQ(world.ReadFile("vope.up"), up_file + "P.S.\r\n") << save;
    EXPECT_FALSE(world.Exists("vopetxt.sav")) << save;
  }
}

TEST_F(UpFileReviewTest, NoUpFileYetIsSaidInABox) {
  Editor("touch \"$1.edited\"");
  for (bool empty : {false, true}) {
    if (empty) world.WriteFile("vope.up", "");
    world.console().Then([&] { EXPECT_TRUE(Shows(12, u8"アップファイルはまだありません。")); });
    world.console().Key('x');
    EXPECT_EQ(Review(), ReviewResult::kNoUpFile) << empty;
    EXPECT_FALSE(world.Exists("vopetxt.tmp.edited")) << empty;
  }
}

// The disk fills while the new up file is written: the up file and every
// backup stay as they were, no half file is left beside them, and the edited
// text is not lost.
TEST_F(UpFileReviewTest, AFullDiskLeavesTheUpFileAndEveryBackup) {
  world.WriteFile("vope.up", kUpFile);
  world.WriteFile("vope.up.bak", "0");
  for (int g = 1; g <= 9; ++g) world.WriteFile(Format("vope.up.b%02d", g), std::to_string(g));
  // 200 lines of 9 bytes with LF in the editor; with CR LF the up file would grow past the limit.
  Editor("for i in $(seq 100 299); do echo \"line $i\" >> \"$1\"; done");
  EXPECT_EXIT(
      {
        world.console().Key('y');
        bool said = false;
        world.console().Then([&] { said = Shows(11, u8"vope.up に書き込めませんでした。"); });
        world.console().Key('x').Key('x');
        FillTheDisk(kUpFile.size() + 200 * 9 + 100);
        const ReviewResult result = Review();
        bool every = world.ReadFile("vope.up") == kUpFile && world.ReadFile("vope.up.bak") == "0";
        for (int g = 1; g <= 9; ++g) {
          every = every && world.ReadFile(Format("vope.up.b%02d", g)) == std::to_string(g);
        }
        const bool text_kept =
            (world.ReadFile("vopetxt.sav") + world.ReadFile("vopetxt.tmp")).find("line 299\n") !=
            std::string::npos;
        _exit(result == ReviewResult::kKept && said && every && text_kept &&
                      !world.Exists("vope.up.new") && !world.Exists("vope.up.bak.new") &&
                      !world.Exists("vope.up.b09.old")
                  ? 0
                  : 1);
      },
      ::testing::ExitedWithCode(0), "");
  world.console().ForgetScript();
}

// An up file with another name (a hard link) would lose it to the rename:
// the review says so and neither runs the editor nor writes anything.
TEST_F(UpFileReviewTest, AnUpFileWithAnotherNameIsNotReplaced) {
  world.WriteFile("vope.up", kUpFile);
  ASSERT_EQ(link(world.Path("vope.up").c_str(), world.Path("upload.txt").c_str()), 0);
  Editor("touch \"$0.ran\"");
  world.console().Then(
      [&] { EXPECT_TRUE(Shows(11, u8"には別の名前（ハードリンク）があります。")); });
  world.console().Key('x');
  EXPECT_EQ(Review(), ReviewResult::kNotEdited);
  EXPECT_FALSE(world.Exists("edit.sh.ran"));
  EXPECT_EQ(world.ReadFile("upload.txt"), kUpFile);
  EXPECT_FALSE(world.Exists("vope.up.bak"));
}

}  // namespace
}  // namespace vope
