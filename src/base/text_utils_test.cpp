/*
 * Pins the results of the Shift-JIS string helpers byte by byte on literals; the tests share no
 * state. The expected positions and limits count two bytes for a kanji, so the literals have to be
 * compiled as Shift-JIS.
 */
#include "base/text_utils.h"

#include <gtest/gtest.h>

namespace vope {
namespace {

TEST(CaseConversion, TouchesAsciiLettersOnly) {
  struct Case {
    std::string text, lower, upper;
  };
  // アカ is 83 41 83 4A, ヂニ 83 61 83 6A: second bytes in the letter ranges.
  const Case cases[] = {
      {"AbcZ ｱｲ日本 xyZ", "abcz ｱｲ日本 xyz", "ABCZ ｱｲ日本 XYZ"},
      {"アカ.TXT", "アカ.txt", "アカ.TXT"},
      {"ヂニ.txt", "ヂニ.txt", "ヂニ.TXT"},
      {"ATLアカ", "atlアカ", "ATLアカ"},
      {"A\x83", "a\x83", "A\x83"},  // a lead byte at the end has no second byte
  };
  for (const Case& c : cases) {
    // The conversions work in place, so text is set from c.text again before the second one.
    std::string text = c.text;
    ToLowerAscii(text);
    EXPECT_EQ(text, c.lower) << c.text;
    text = c.text;
    ToUpperAscii(text);
    EXPECT_EQ(text, c.upper) << c.text;
  }
}

// next counts the stop byte and, at the text's end, the NUL assumed there: "noequals" has 8 bytes
// and gives 9.
struct TokenCase {
  std::string text;
  int count;
  char stop;
  size_t start;
  std::string token;
  size_t next;
};

TEST(CopyToken, Cases) {
  const TokenCase cases[] = {
      {"a b,c", 80, ',', 0, "ab", 4},
      {"abcdef", 3, '\0', 0, "abcd", 4},
      {"", 80, '\0', 0, "", 1},
      {"key = va lue\r\n", 80, '=', 0, "key", 5},
      {"key = va lue\r\n", 80, '\0', 5, "value", 13},
      {"\tx\ty", 80, '\0', 0, "xy", 5},
      {"noequals", 80, '=', 0, "noequals", 9},
  };
  for (const TokenCase& c : cases) {
    // Old content shows that the token is cleared and not appended to.
    std::string token = "junk";
    EXPECT_EQ(CopyToken(token, c.count, c.stop, c.text, c.start), c.next) << c.text;
    EXPECT_EQ(token, c.token) << c.text;
  }
}

// 4 is what a call that ran to the end of "abc" returns, so a caller may go on from there and get
// an empty token.
TEST(CopyToken, StartBehindTheEndGivesNothing) {
  std::string token;
  CopyToken(token, 80, '\0', "abc", 4);
  EXPECT_EQ(token, "");
}

TEST(AddBackslash, Cases) {
  // 表 is 95 5C: its second byte equals the backslash but is no separator, so one is still added.
  const std::pair<std::string, std::string> dos[] = {
      {"C:\\LOG", "C:\\LOG\\"}, {"C:\\LOG\\", "C:\\LOG\\"}, {"", ""}, {"C:\\表", "C:\\表\\"}};
  for (const auto& [in, out] : dos) {
    std::string path = in;
    AddBackslash(path, '\\');
    EXPECT_EQ(path, out) << in;
  }
  std::string posix = "/home/user";
  AddBackslash(posix);
  EXPECT_EQ(posix, "/home/user/");
  AddBackslash(posix);
  EXPECT_EQ(posix, "/home/user/");
}

TEST(CutRoutines, LineEndAndBlank) {
  std::string line = "title\r\n";
  CutAtLineEnd(line);
  EXPECT_EQ(line, "title");
  std::string lf = "a\nb";
  CutAtLineEnd(lf);
  EXPECT_EQ(lf, "a");
  std::string name = "NEKO.LZH    ";
  CutAtFirstBlank(name);
  EXPECT_EQ(name, "NEKO.LZH");
  std::string none = "none";
  CutAtFirstBlank(none);
  EXPECT_EQ(none, "none");
}

// The text has 6 bytes. With limit 5 the cut goes from 2 to 4, as the next character would end at
// 6; limit 4 fits exactly.
TEST(CutToLimit, NeverLeavesHalfACharacter) {
  std::string text = "ab日本";
  CutToLimit(text, 5);
  EXPECT_EQ(text, "ab日");
  text = "ab日本";
  CutToLimit(text, 4);
  EXPECT_EQ(text, "ab日");
  text = "abc";
  CutToLimit(text, 12);
  EXPECT_EQ(text, "abc");
}

TEST(Numbers, DecimalAndSigned16) {
  EXPECT_EQ(DecimalValue("0012: x"), 12);
  EXPECT_EQ(DecimalValue("abc"), 0);
  EXPECT_EQ(ReadNumber16("30"), 30);
  // The sign is applied modulo 65536: 0x10000 - 1 is 0xFFFF, which reads as -1.
  EXPECT_EQ(ReadNumber16("-1"), -1);
  EXPECT_EQ(ReadNumber16("+7x"), 7);
  EXPECT_EQ(ReadNumber16("abc"), 0);
  EXPECT_EQ(ReadNumber16("65536"), 0);  // a 16-bit value wraps
  EXPECT_EQ(ReadNumber16("32768"), -32768);
}

TEST(BaseName, AfterTheLastSeparatorOrColon) {
  EXPECT_EQ(BaseNameOf("C:\\LOG\\ATL0713.LOG", '\\'), "ATL0713.LOG");
  EXPECT_EQ(BaseNameOf("C:ATL.LOG", '\\'), "ATL.LOG");
  EXPECT_EQ(BaseNameOf("AB.LOG"), "AB.LOG");
  EXPECT_EQ(BaseNameOf("/home/me/logs/atl0713.log"), "atl0713.log");
}

TEST(DirectoryOf, Cases) {
  EXPECT_EQ(DirectoryOf("/home/me/logs/atl0713.log"), "/home/me/logs/");
  EXPECT_EQ(DirectoryOf("logs/a.log"), "logs/");
  EXPECT_EQ(DirectoryOf("a.log"), "");
  EXPECT_EQ(DirectoryOf("/a.log"), "/");
  // The walk steps over 表 as a whole, so its 5C byte does not become the end of the directory.
  EXPECT_EQ(DirectoryOf("C:\\LOG\\表.LOG", '\\'), "C:\\LOG\\");
}

}  // namespace
}  // namespace vope
