#include "config/keywords.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/charset.h"
#include "support/config/session_world.h"

namespace vope {
namespace {

using testing::SessionWorld;
using testing::U8;

class KeywordFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> Table() {
    std::vector<std::string> words;
    for (size_t i = 0; i < table().count(); ++i) words.push_back(table()[i]);
    return words;
  }
  const KeywordTable& table() { return world.display().keywords(); }
  void LoadKeywords(KeywordFile which) {
    UseKeywordFile(world.display(), world.settings(), world.dir(), youbun_index, which);
  }
  SessionWorld world;
  int youbun_index = 0;  // the file in use, as the browse choices hold it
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
  const std::pair<int, std::string> steps[] = {{1, "2"}, {2, "3"}, {0, "1"}, {1, "2"}};
  for (const auto& [index, word] : steps) {
    LoadKeywords(KeywordFile::kNext);
    EXPECT_EQ(youbun_index, index);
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
  LoadKeywords(KeywordFile::kNext);
  EXPECT_EQ(youbun_index, 1);
  EXPECT_EQ(Table(), std::vector<std::string>{"ねこ"});
}

// Whether the bytes written hold an escape or control byte that the
// configured strings and the cursor moves do not explain: every ESC begins a
// cursor move or one of the test world's configured strings (all of them
// ESC [ digits and semicolons, then a letter), no other control byte is sent.
bool OnlyConfiguredSequences(std::string_view written) {
  for (size_t i = 0; i < written.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(written[i]);
    if (b == 0x1b) {
      size_t k = i + 1;
      if (k >= written.size() || written[k] != '[') return false;
      for (++k; k < written.size() && ((written[k] >= '0' && written[k] <= '9') ||
                                       written[k] == ';' || written[k] == '?');
           ++k) {
      }
      if (k >= written.size() ||
          std::string_view("HJKmlhLM").find(written[k]) == std::string_view::npos) {
        return false;
      }
      i = k;
    } else if ((b < 0x20 && b != '\r' && b != '\n') || b == 0x7f) {
      return false;
    }
  }
  return true;
}

// A keyword file's name from vope.cfg and the keywords of the file are shown
// with their control bytes as "?", one for one: a name that sets the
// terminal's title, or asks for the cursor's position (which the terminal
// answers with input bytes) whenever the title bar is drawn, shows as text,
// and so does a keyword too long to be kept, cut within its box's borders.
TEST_F(KeywordFileTest, NamesAndKeywordsNeverDriveTheTerminal) {
  const std::string title_name = "\x1b]0;PWNED-CFG\x07.you";
  const std::string query_name = "nonexist \x1b[6n.you";
  world.settings().youbun = {title_name, query_name};
  const std::string long_keyword = "\x1b[2J\x1b]0;x\x07" + std::string(60, 'k') + "\x1b[6n";
  world.WriteFile(title_name, long_keyword + "\r\nねこ\r\n");
  world.console().Then([&] {
    const std::string box_row = world.screen().Row(11);
    EXPECT_EQ(box_row.front(), '|') << world.screen().Dump();
    EXPECT_EQ(box_row.back(), '|');
    EXPECT_NE(box_row.find("?[2J?]0;x?kkk"), std::string::npos) << box_row;
  });
  world.console().Key('x');
  world.console().ClearWritten();
  LoadKeywords(KeywordFile::kInUse);
  EXPECT_EQ(Table(), std::vector<std::string>{"ねこ"});
  DrawTitleBar(world.display());
  EXPECT_NE(world.screen().Row(0).find(U8(u8"妖分設定ﾌｧｲﾙ：?]0;PWNED-CF")), std::string::npos)
      << world.screen().Row(0);
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(13).find("nonexist ?[6n.you"), std::string::npos)
        << world.screen().Dump();
  });
  world.console().Key('x');
  LoadKeywords(KeywordFile::kNext);
  DrawTitleBar(world.display());
  EXPECT_NE(world.screen().Row(0).find(U8(u8"妖分設定ﾌｧｲﾙ：nonexist ?[6")), std::string::npos)
      << world.screen().Row(0);
  EXPECT_EQ(TitleBarText(world.options()).size(), 80u);
  EXPECT_TRUE(OnlyConfiguredSequences(world.console().written()));
  EXPECT_EQ(world.console().written().find("\x1b[6n"), std::string::npos);
  EXPECT_EQ(world.console().written().find("\x1b]"), std::string::npos);
}

// A FIFO as a keyword file is refused at once, as a missing one is; its open
// waited for a writer.
TEST_F(KeywordFileTest, AFifoAsTheKeywordFileIsRefusedWithItsBox) {
  world.settings().youbun = {"test.you", "fifo.you"};
  world.WriteFile("test.you", "ねこ\r\n");
  ASSERT_EQ(mkfifo(world.Path("fifo.you").c_str(), 0600), 0);
  LoadKeywords(KeywordFile::kInUse);
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(13).find(U8(u8"fifo.you は通常のファイルではありません。")),
              std::string::npos)
        << world.screen().Dump();
  });
  world.console().Key('x');
  LoadKeywords(KeywordFile::kNext);
  EXPECT_EQ(Table(), std::vector<std::string>{"ねこ"});
  EXPECT_TRUE(world.console().ScriptDone());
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
