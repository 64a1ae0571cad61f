#include "write/up_file_review.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/test_world.h"

namespace vope {
namespace {

using testing::FillTheDisk;
using testing::TestWorld;
using testing::U8;

// Shift-JIS, CR LF, as the writer makes it.
const std::string kUpFile = "WRIT 3 [題]\r\n本文です。\r\nabc\r\n";

class UpFileReviewTest : public ::testing::Test {
 protected:
  void SetUp() override { world.write_state().convert_drafts = true; }
  // The editor: a shell script run on the text file.
  void Editor(const std::string& body) {
    world.WriteFile("edit.sh", "#!/bin/sh\n" + body + "\n");
    chmod(world.Path("edit.sh").c_str(), 0755);
    world.settings().editor = world.Path("edit.sh");
  }
  ReviewResult Review() {
    return ReviewUpFile(world.display(),
                        ReviewOf(world.session(), world.write_state(), world.dir(), "vope.up"));
  }
  bool Shows(int row, const char8_t* text) {
    return world.screen().Row(row).find(U8(text)) != std::string::npos;
  }
  TestWorld world;
};

// The editor has the up file in UTF-8 with LF; what it saved replaces the up
// file in Shift-JIS with CR LF, and the old one is the newest backup.
TEST_F(UpFileReviewTest, AnEditedUpFileReplacesTheOldOneWhichBecomesTheBackup) {
  world.WriteFile("vope.up", kUpFile);
  world.WriteFile("vope.bak", "the backup before\r\n");
  Editor(U8(u8"grep -q '^本文です。$' \"$1\" && sed -i 's/本文/訂正/' \"$1\""));
  world.console().Then([&] { EXPECT_TRUE(Shows(11, u8"アップファイルを書き換えますか？")); });
  world.console().Key('y').Then(
      [&] { EXPECT_TRUE(Shows(11, u8"アップファイルを書き換えました。")); });
  world.console().Key('x');
  EXPECT_EQ(Review(), ReviewResult::kRewritten);
  EXPECT_EQ(world.ReadFile("vope.up"), "WRIT 3 [題]\r\n訂正です。\r\nabc\r\n");
  EXPECT_EQ(world.ReadFile("vope.bak"), kUpFile);
  EXPECT_EQ(world.ReadFile("vope.b01"), "the backup before\r\n");
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_FALSE(world.Exists("vope.up.new"));
  EXPECT_FALSE(world.Exists("vopetxt.sav"));
}

// A code the editor's charset lacks (8540, which has no character) goes out as 〓;
// once the text is changed it stays 〓, and a box counts it before the question.
TEST_F(UpFileReviewTest, ACharacterTheEditorLacksIsCountedInABox) {
  world.WriteFile("vope.up",
                  "a\x85\x40"
                  "b\r\n");
  Editor("printf 'c\\n' >> \"$1\"");
  world.console().Then(
      [&] { EXPECT_TRUE(Shows(12, u8"Shift-JISにない文字を1個「〓」にしました。")); });
  world.console().Key('x').Key('y').Key('x');
  EXPECT_EQ(Review(), ReviewResult::kRewritten);
  EXPECT_EQ(world.ReadFile("vope.up"), "a〓b\r\nc\r\n");
  EXPECT_EQ(world.ReadFile("vope.bak"),
            "a\x85\x40"
            "b\r\n");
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
  EXPECT_FALSE(world.Exists("vope.bak"));
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_EQ(world.ReadFile("vopetxt.sav"),
            U8(u8"---- 1996/07/13 21:05 アップファイルを書き換えなかったテキスト ----\n"
               u8"WRIT 3 [題]\n本文です。\nabc\nmore\n"));
}

// An editor that saves the text as it was given, or with its line ends
// changed, changes nothing: no question, no backup. In Shift-JIS the editor
// has the up file's own bytes.
TEST_F(UpFileReviewTest, AnUnchangedUpFileAsksNothing) {
  const std::pair<bool, std::string> cases[] = {
      {true, "true"},
      {true, "sed -i 's/$/\\r/' \"$1\""},
      {false, "grep -q \"$(printf '\\226\\173')\" \"$1\" && sed -i 's/\\r$//' \"$1\""},
  };
  for (const auto& [convert, editor] : cases) {
    world.write_state().convert_drafts = convert;
    world.WriteFile("vope.up", kUpFile);
    Editor(editor);
    EXPECT_EQ(Review(), ReviewResult::kUnchanged) << editor;
    EXPECT_EQ(world.ReadFile("vope.up"), kUpFile) << editor;
    EXPECT_FALSE(world.Exists("vope.bak")) << editor;
    EXPECT_FALSE(world.Exists("vopetxt.tmp")) << editor;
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

// The disk fills while the new up file is written: the old one stays whole,
// no half file is left beside it, and the edited text is not lost.
TEST_F(UpFileReviewTest, AFullDiskLeavesTheOldUpFileWhole) {
  world.WriteFile("vope.up", kUpFile);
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
        const bool whole = world.ReadFile("vope.up") == kUpFile;
        const bool text_kept =
            (world.ReadFile("vopetxt.sav") + world.ReadFile("vopetxt.tmp")).find("line 299\n") !=
            std::string::npos;
        _exit(result == ReviewResult::kKept && said && whole && text_kept &&
                      world.ReadFile("vope.bak") == kUpFile && !world.Exists("vope.up.new")
                  ? 0
                  : 1);
      },
      ::testing::ExitedWithCode(0), "");
  world.console().ForgetScript();
}

}  // namespace
}  // namespace vope
