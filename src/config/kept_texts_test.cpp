#include "config/kept_texts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/config/session_world.h"

namespace vope {
namespace {

using testing::SessionWorld;
using testing::U8;

class KeptTextsTest : public ::testing::Test {
 protected:
  KeptTexts Kept(bool host_charset) {
    return KeptTexts{world.Path("vopetxt.sav"),
                     host_charset ? TextCharset::kUtf8 : TextCharset::kShiftJis,
                     testing::FixedTime()};
  }
  bool KeepLeftover(bool host_charset, KeepReason why = KeepReason::kRunEnded) {
    return KeepLeftoverDraft(world.display(), world.Path("vopetxt.tmp"), Kept(host_charset), why);
  }
  bool Shows(std::string_view utf8) {
    for (int r = 0; r < world.screen().rows(); ++r) {
      if (world.screen().Row(r).find(utf8) != std::string::npos) return true;
    }
    return false;
  }
  SessionWorld world;
};

// Two runs that ended while a draft was edited and two pieces that could not
// be added: every text stays, after what was there, in the editor's charset.
TEST_F(KeptTextsTest, EveryTextIsAddedAtTheEndInTheEditorsCharset) {
  struct Case {
    bool host_charset;
    std::string left_in_editor;  // a draft as the editor had it when the run ended
    std::string kept;            // what vopetxt.sav holds after the four texts
  };
  const Case cases[] = {
      {false, "途中の返事\r\n",
       "an older text\r\n"
       "---- 1996/07/13 21:05 編集中に終了したテキスト ----\r\n途中の返事\r\n"
       "---- 1996/07/13 21:05 編集中に終了したテキスト ----\r\nｶﾅの下書き\r\n"
       "---- 1996/07/13 21:05 アップファイルに追加できなかったテキスト ----\r\n一つ目\r\n"
       "---- 1996/07/13 21:05 アップファイルに追加できなかったテキスト ----\r\n二つ目\r\n"},
      // A character Shift-JIS lacks, typed in the editor, stays in the UTF-8 file.
      {true, U8(u8"途中の返事🙂\r\n"),
       "an older text\r\n" +
           U8(u8"---- 1996/07/13 21:05 編集中に終了したテキスト "
              u8"----\n途中の返事🙂\n"
              u8"---- 1996/07/13 21:05 編集中に終了したテキスト ----\nｶﾅの下書き\n"
              u8"---- 1996/07/13 21:05 アップファイルに追加できなかったテキスト ----\n一つ目\n"
              u8"---- 1996/07/13 21:05 アップファイルに追加できなかったテキスト ----\n二つ目\n")},
  };
  for (const Case& c : cases) {
    world.WriteFile("vopetxt.sav", "an older text\r\n");
    world.WriteFile("vopetxt.tmp", c.left_in_editor);
    world.console().Then([&] {
      EXPECT_TRUE(Shows(U8(u8"前回編集中のテキストを")));
      EXPECT_TRUE(Shows(world.Path("vopetxt.sav") + U8(u8" の末尾に追加しました。")));
    });
    world.console().Key('x');
    EXPECT_TRUE(KeepLeftover(c.host_charset));
    EXPECT_FALSE(world.Exists("vopetxt.tmp"));
    // A draft in Shift-JIS: left by a run that ended after the editor.
    world.WriteFile("vopetxt.tmp", "ｶﾅの下書き\r\n");
    world.console().Key('x');
    EXPECT_TRUE(KeepLeftover(c.host_charset));
    EXPECT_TRUE(KeepText(Kept(c.host_charset), "一つ目\r\n", KeepReason::kNotAdded));
    EXPECT_TRUE(KeepText(Kept(c.host_charset), "二つ目", KeepReason::kNotAdded));
    EXPECT_EQ(world.ReadFile("vopetxt.sav"), c.kept) << c.host_charset;
  }
}

TEST_F(KeptTextsTest, ADraftWhoseKeepingFailsStaysWhereItIs) {
  const std::string draft = "まだ残すべき返事\r\n";
  const std::string elsewhere = world.Path("elsewhere.txt");
  world.WriteFile("elsewhere.txt", "not ours");
  using Plant = void (*)(const std::string& sav, const std::string& elsewhere);
  const std::pair<Plant, const char8_t*> cases[] = {
      {[](const std::string& sav, const std::string&) { std::filesystem::create_directory(sav); },
       u8"同じ名前のディレクトリがあります。"},
      // A link planted in a shared temporary directory is never followed.
      {[](const std::string& sav, const std::string& to) {
         std::filesystem::create_symlink(to, sav);
       },
       u8"シンボリックリンクです。"},
  };
  for (const auto& [plant, reason] : cases) {
    std::filesystem::remove(world.Path("vopetxt.sav"));
    plant(world.Path("vopetxt.sav"), elsewhere);
    world.WriteFile("vopetxt.tmp", draft);
    world.console().Then([&, reason = reason] {
      EXPECT_TRUE(Shows(world.Path("vopetxt.sav") + U8(u8" に追加できませんでした。")));
      EXPECT_TRUE(Shows(U8(reason)));
      EXPECT_TRUE(
          Shows(U8(u8"テキストは ") + world.Path("vopetxt.tmp") + U8(u8" に残してあります。")));
    });
    world.console().Key('x');
    EXPECT_FALSE(KeepLeftover(false));
    EXPECT_EQ(world.ReadFile("vopetxt.tmp"), draft);
    EXPECT_EQ(world.ReadFile("elsewhere.txt"), "not ours");
  }
}

TEST_F(KeptTextsTest, AnEmptyLeftoverGoesWithoutABox) {
  world.WriteFile("vopetxt.tmp", "");
  world.console().ClearWritten();
  EXPECT_TRUE(KeepLeftover(true));
  EXPECT_FALSE(world.Exists("vopetxt.tmp"));
  EXPECT_FALSE(world.Exists("vopetxt.sav"));
  EXPECT_EQ(world.console().written(), "");
}

}  // namespace
}  // namespace vope
