/*
 * Checks how a keyword file becomes the display's keyword table: how lines are cut, which limits
 * stop an entry, which encodings are read, and which file is loaded next. Each test writes its
 * files into the world's directory, then queues checks and keys on the console, and then loads.
 * The script has to be queued before the load, because the boxes that use up its keys are shown
 * inside that call.
 */
#include "config/keywords.h"

#include <gtest/gtest.h>

#include "platform/charset.h"
#include "support/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;
using testing::U8;

class KeywordFileTest : public ::testing::Test {
 protected:
  // Copies the table into plain strings, so that one comparison covers content, order and count.
  std::vector<std::string> Table() {
    std::vector<std::string> words;
    for (size_t i = 0; i < table().count(); ++i) words.push_back(table()[i]);
    return words;
  }
  KeywordTable& table() { return world.display().keywords; }
  void LoadKeywords(KeywordFile which) {
    // The member hides the free function of the same name, so the call needs its namespace.
    vope::LoadKeywords(world.display(), world.settings(), world.dir(), world.choices().youbun_index,
                       which);
  }
  TestWorld world;
};

TEST_F(KeywordFileTest, LinesCommentsAndLimits) {
  // A leading ";" makes a comment, but the one after いぬ stays in the word. The blank before ねこ is
  // kept, the empty line gives no entry, 20 bytes fit where 21 bring up the box, and a lone "\r"
  // drops the rest of its line.
  world.WriteFile("test.you",
                  "; a comment\r\n ねこ\r\n\r\nいぬ;\r\n12345678901234567890\n"
                  "123456789012345678901\r\nlast\rdropped\r\n");
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(11).find("123456789012345678901"), std::string::npos);
    EXPECT_NE(world.screen().Row(12).find(U8(u8"妖分の文字列が制限を超えています。")),
              std::string::npos);
  });
  world.console().Key('x');
  LoadKeywords(KeywordFile::kInUse);
  EXPECT_EQ(Table(), (std::vector<std::string>{" ねこ", "いぬ;", "12345678901234567890", "last"}));
  // Had no box come up, the queued check would never have run; an emptied script shows that it
  // did.
  EXPECT_TRUE(world.console().ScriptDone());
}

TEST_F(KeywordFileTest, AFileSavedInUtf8GivesTheSameTable) {
  // Plain literals are in the program's Shift-JIS and U8 ones in UTF-8. The last variant also
  // starts with a byte order mark, which must not end up in the first word.
  const std::vector<std::string> sjis = {"ねこ", "表示", "ｶﾀｶﾅ", "①"};
  for (const std::string& saved :
       {std::string("ねこ\r\n表示\r\nｶﾀｶﾅ\r\n①\r\n"), U8(u8"ねこ\r\n表示\r\nｶﾀｶﾅ\r\n①\r\n"),
        U8(u8"\uFEFFねこ\n表示\nｶﾀｶﾅ\n①\n")}) {
    world.WriteFile("test.you", saved);
    LoadKeywords(KeywordFile::kInUse);
    EXPECT_EQ(Table(), sjis);
  }
}

TEST_F(KeywordFileTest, TheTableHoldsFiveHundredAndTwelve) {
  std::string full;
  // The words k0 to k511 fill the table exactly, so "short" is the 513th and is refused.
  for (int i = 0; i < 512; ++i) full += "k" + std::to_string(i) + "\r\n";
  world.WriteFile("test.you", full + "short\r\n");
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"妖分の登録数が制限を超えています。")),
              std::string::npos);
  });
  world.console().Key('x');
  LoadKeywords(KeywordFile::kInUse);
  EXPECT_EQ(table().count(), 512u);
  EXPECT_TRUE(world.console().ScriptDone());

  // With the table full, the 25-byte line still gets the box about length, and only "short" gets
  // the one about the count. That makes two boxes, hence two keys.
  world.WriteFile("test.you", full + std::string(25, 'x') + "\r\nshort\r\n");
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"妖分の文字列が制限を超えています。")),
              std::string::npos);
  });
  world.console().Key('x').Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"妖分の登録数が制限を超えています。")),
              std::string::npos);
  });
  world.console().Key('x');
  LoadKeywords(KeywordFile::kInUse);
  EXPECT_EQ(table().count(), 512u);
  EXPECT_TRUE(world.console().ScriptDone());
}

TEST_F(KeywordFileTest, YStepsThroughTheFilesAndTheTitleNamesThem) {
  world.settings().youbun = {"one.you", "two.you", "three.you"};
  world.WriteFile("one.you", "1\r\n");
  world.WriteFile("two.you", "2\r\n");
  world.WriteFile("three.you", "3\r\n");
  // Each step moves on before it loads, so the first gives index 1, and the one after index 2
  // wraps to 0. The last leaves two.you in use, which the title must then name.
  const std::pair<int, std::string> steps[] = {{1, "2"}, {2, "3"}, {0, "1"}, {1, "2"}};
  for (const auto& [index, word] : steps) {
    LoadKeywords(KeywordFile::kNext);
    EXPECT_EQ(world.choices().youbun_index, index);
    EXPECT_EQ(Table(), std::vector<std::string>{word});
  }
  DrawTitleBar(world.display());
  EXPECT_NE(world.screen().Row(0).find(U8(u8"妖分設定ﾌｧｲﾙ：two.you")), std::string::npos);
}

TEST_F(KeywordFileTest, AMissingFileKeepsTheTable) {
  world.settings().youbun = {"test.you", "gone.you"};
  world.WriteFile("test.you", "ねこ\r\n");
  LoadKeywords(KeywordFile::kInUse);
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(13).find(U8(u8"gone.you が見つかりません")), std::string::npos);
  });
  world.console().Key('x');
  // The step to gone.you moves the index to 1 although nothing is loaded, and the words of
  // test.you stay.
  LoadKeywords(KeywordFile::kNext);
  EXPECT_EQ(world.choices().youbun_index, 1);
  EXPECT_EQ(Table(), std::vector<std::string>{"ねこ"});
}

TEST_F(KeywordFileTest, HitCountFileAndBack) {
  world.WriteFile("test.you", "ねこ\r\n");
  world.WriteFile(HostFromSjis(kHitCountFileName), "いぬ\r\n");  // the name as the host has it
  LoadKeywords(KeywordFile::kHitCount);
  EXPECT_EQ(Table(), std::vector<std::string>{"いぬ"});
  LoadKeywords(KeywordFile::kInUse);
  EXPECT_EQ(Table(), std::vector<std::string>{"ねこ"});
}

TEST_F(KeywordFileTest, ALongLineIsOneLineWithOneBox) {
  // Only one key is queued: the 10000 bytes must count as a single line with a single box, and the
  // line after it must still be read.
  world.WriteFile("test.you", "ねこ\r\n" + std::string(10000, 'k') + "\r\nいぬ\r\n");
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"妖分の文字列が制限を超えています。")),
              std::string::npos);
  });
  world.console().Key('x');
  LoadKeywords(KeywordFile::kInUse);
  EXPECT_EQ(Table(), (std::vector<std::string>{"ねこ", "いぬ"}));
}

}  // namespace
}  // namespace vope
