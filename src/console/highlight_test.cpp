#include "console/highlight.h"

#include <gtest/gtest.h>

#include <random>

#include "support/console/console_world.h"

namespace vope {
namespace {

using testing::ConsoleWorld;
using testing::U8;

class HighlightTest : public ::testing::Test {
 protected:
  // The screen's keywords anew, the colours from the first.
  template <typename Words>
  void Keywords(const Words& words) {
    KeywordTable table;
    for (const char* w : words) table.Add(w);
    world.display().UseKeywords(std::move(table));
    world.display().RestartColors();
  }
  void Keywords(std::initializer_list<const char*> words) {
    Keywords<std::initializer_list<const char*>>(words);
  }
  std::string Compose(std::string_view text) { return ComposeHighlighted(world.display(), text); }
  ConsoleWorld world;
};

// Colour 0 is ESC[33m, colour 1 ESC[36m; each span ends with ESC[0m.
#define C0(x) "\x1b[33m" x "\x1b[0m"
#define C1(x) "\x1b[36m" x "\x1b[0m"

TEST_F(HighlightTest, Cases) {
  struct Case {
    std::vector<const char*> keywords;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {{"AB", "ABC"}, "ABCD", C0("AB") "CD"},
      {{"ABC", "AB"}, "ABCD", C0("ABC") "D"},
      {{"ねこ"}, "ねこ", C0("ねこ")},
      // The second byte of こ (0x82 0xB1) and the first of ね (0x82 0xCB) do not make a keyword.
      {{"\xb1\x82"}, "こね", "こね"},
      {{"\x9a"}, "x\x8e\x9a", "x\x8e\x9a"},  // after a single-byte character
      // After a character whose second byte is in the lead range, the next one.
      {{"\x9a\x40"}, "\x8e\x9a\x9a\x40", "\x8e\x9a" C0("\x9a\x40")},
      {{"ab"},
       "a\x01"
       "b ab",
       "a?b " C0("ab")},
      {{"31"}, "\x1b[31mred\x1b[0m 31", "\x1b[31mred\x1b[0m " C0("31")},
      {{"x"}, "\x1b[2Jx", "?[2J" C0("x")},
      {{"a"}, "tab\there\r\n", "t" C0("a") "b\there\r\n"},
      {{}, "plain", "plain"},
  };
  for (const Case& c : cases) {
    Keywords(c.keywords);
    EXPECT_EQ(Compose(c.text), c.shown) << c.text;
  }
}

// Keywords are found at the starts of characters, walked from the text's
// start: a test of the two bytes before a position took 垂 (90 82) for a
// keyword inside 告に (8D 90 82 C9) and 魔 (96 82) inside 当て (93 96 82 C4),
// where the second bytes 90 and 96 follow a character whose second byte is
// in the lead range, and drew 告 as a blank and に's second byte as ﾉ.
TEST_F(HighlightTest, KeywordsAreFoundOnlyAtTheStartsOfCharacters) {
  const std::string lines[] = {"バグ報告には reportbug(1) を使って下さい。",
                               "キーの割り当てを変更します。"};
  const std::string shown[] = {U8(u8"バグ報告には reportbug(1) を使って下さい。"),
                               U8(u8"キーの割り当てを変更します。")};
  Keywords({"垂", "魔"});
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(Compose(lines[row]), lines[row]);
    MoveCursor(world.display(), 0, row);
    PrintHighlighted(world.display(), lines[row]);
    EXPECT_EQ(world.screen().Row(row), shown[row]) << world.screen().Dump();
  }
  struct Case {
    const char* why;
    std::vector<const char*> keywords;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"a keyword of a character's second byte and an ASCII letter: 表 is 95 5C, and "
       "日 before it 93 FA",
       {"\\n"},
       "日表n \\n",
       "日表n " C0("\\n")},
      {"a keyword that ends in a lead byte ends inside the text's character",
       {"ab\x82"},
       "abあ",
       "abあ"},
      {"the same characters where they stand",
       {"告に", "当て"},
       lines[0],
       "バグ報" C0("告に") "は reportbug(1) を使って下さい。"},
  };
  for (const Case& c : cases) {
    Keywords(c.keywords);
    EXPECT_EQ(Compose(c.text), c.shown) << c.why;
  }
}

TEST_F(HighlightTest, ColoursTakeTurnsAcrossLines) {
  Keywords({"ねこ"});
  EXPECT_EQ(Compose("ねこ、ねこ、ねこ"), C0("ねこ") "、" C1("ねこ") "、" C0("ねこ"));
  EXPECT_EQ(Compose("またねこ"), "また" C1("ねこ"));
  EXPECT_EQ(world.display().color_index(), 0u);
}

TEST_F(HighlightTest, WithoutColoursKeywordsArePlainAndWithAyanamiOffNothingIsAdded) {
  Keywords({"ねこ"});
  world.ChangeOptions([&](ScreenOptions& o) { o.youbun_color.clear(); });
  EXPECT_EQ(Compose("ねこ\x07"), "ねこ?");
  world.ChangeOptions([&](ScreenOptions& o) { o.youbun_color = {"[33m"}; });
  world.ChangeOptions([&](ScreenOptions& o) { o.ayanami = 0; });
  EXPECT_EQ(Compose("ねこ\x07"), "ねこ?");
  world.console().ClearWritten();
  PrintHighlighted(world.display(), "ねこ");
  EXPECT_EQ(world.console().written(), "ねこ");
  EXPECT_EQ(world.console().writes(), 1);
}

TEST_F(HighlightTest, ShownInTheConfiguredColours) {
  Keywords({"ねこ"});
  PrintHighlighted(world.display(), "うちのねこです");
  // Each character fills two columns: the three before the keyword take 0 to 5, the keyword 6 to
  // 9, and plain text resumes at 10.
  EXPECT_EQ(world.screen().Attributes(0, 6).foreground, 3);
  EXPECT_EQ(world.screen().Attributes(0, 8).foreground, 3);
  EXPECT_EQ(world.screen().Attributes(0, 10).foreground, -1);
  EXPECT_EQ(world.screen().Attributes(0, 0).foreground, -1);
}

TEST_F(HighlightTest, FindKeywordAtTakesTheFirstInTableOrder) {
  Keywords({"b", "ab", "a", "abc"});
  EXPECT_EQ(FindKeywordAt(world.display().keywords(), "abc", 0), 1);
  EXPECT_EQ(FindKeywordAt(world.display().keywords(), "a", 0), 2);
  EXPECT_EQ(FindKeywordAt(world.display().keywords(), "xbc", 1), 0);
  EXPECT_EQ(FindKeywordAt(world.display().keywords(), "xyz", 0), -1);
  EXPECT_EQ(FindKeywordAt(world.display().keywords(), "", 0), -1);
}

// A full table whose keywords begin with many different byte pairs, so that
// pairs share the index's buckets: every position of a text finds what a
// plain search in table order finds.
TEST_F(HighlightTest, FindKeywordAtAgreesWithAPlainSearchOverAFullTable) {
  std::mt19937 random(7);
  std::string alphabet = "abcdefghijklmnopqrst";
  for (int b = 0x81; b < 0x95; ++b) alphabet += static_cast<char>(b);
  auto pick = [&](size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  std::vector<std::string> words;
  KeywordTable table;
  while (words.size() < kMaxKeywords) {
    words.push_back(pick(1 + random() % 4));
    ASSERT_TRUE(table.Add(words.back()));
  }
  EXPECT_FALSE(table.Add("x"));
  const std::string text = pick(5000);
  for (size_t pos = 0; pos < text.size(); ++pos) {
    int want = -1;
    for (size_t i = 0; i < words.size() && want < 0; ++i) {
      if (text.compare(pos, words[i].size(), words[i]) == 0) want = static_cast<int>(i);
    }
    ASSERT_EQ(FindKeywordAt(table, text, pos), want) << "at " << pos;
  }
}

TEST_F(HighlightTest, LongOutputHasNoFixedSize) {
  Keywords({"a"});
  world.ChangeOptions([&](ScreenOptions& o) { o.youbun_color = {"123456789012"}; });
  world.ChangeOptions([&](ScreenOptions& o) { o.default_color = "123456789012"; });
  const std::string shown = Compose(std::string(200, 'a'));
  EXPECT_EQ(shown.size(), 200u * 27);
}

TEST_F(HighlightTest, PaddedTextEndsAtColumn80WithItsColourSequencesWhole) {
  const std::string a79(79, 'a');
  // After 79 columns a double-byte character would need columns 80 and 81, so it is dropped whole
  // and a blank fills column 80.
  const std::pair<std::string, std::string> cases[] = {
      // A lead byte before the ESC of a colour sequence is one column, alone.
      {a79 + "\x8c\x1b[1mb", a79 + "\x8c\x1b[1m"},
      {a79 + "日", a79 + " "},
      {"\x1b[31m" + std::string(85, 'a') + "\x1b[0m",
       "\x1b[31m" + std::string(80, 'a') + "\x1b[0m"},
      {"ab\x07", "ab?" + std::string(77, ' ')},
      {"a\tb\r\n", "a?b??" + std::string(75, ' ')},
  };
  for (const auto& [text, printed] : cases) {
    world.console().ClearWritten();
    PrintPadded(world.display(), text);
    EXPECT_EQ(world.console().written(), printed);
  }
}

}  // namespace
}  // namespace vope
