#include "platform/charset.h"

#include <gtest/gtest.h>

#include "support/virtual_screen.h"

namespace vope {
namespace {

using testing::U8;

TEST(DraftCharset, OutToTheEditorAndBack) {
  struct Case {
    std::string sjis;
    std::string utf8;
    int unmappable;
  };
  const Case cases[] = {
      {"＞本文\r\n二行目\r\n", U8(u8"＞本文\n二行目\n"), 0},
      // Codes without a Unicode form go out as 〓, the pair as one character.
      {"A\x85\x40"
       "B\x80"
       "C",
       U8(u8"A〓B〓C"), 2},
      {"lone\rCR\r\n", "lone\rCR\n", 0},
  };
  for (const Case& c : cases) {
    int count = -1;
    EXPECT_EQ(HostTextFromSjis(c.sjis, count), c.utf8);
    EXPECT_EQ(count, c.unmappable);
  }
  int count = -1;
  EXPECT_EQ(SjisTextFromHost(U8(u8"＞本文\n追記\r\n"), count), "＞本文\r\n追記\r\n");
  EXPECT_EQ(count, 0);
  const std::string emoji = U8(u8"猫😀と🐱\n");  // outside the macro, which quotes its text
  EXPECT_EQ(SjisTextFromHost(emoji, count), "猫〓と〓\r\n");
  EXPECT_EQ(count, 2);
  // An editor that saved Shift-JIS keeps its bytes; only the line ends change.
  EXPECT_EQ(SjisTextFromHost("日本語\n", count), "日本語\r\n");
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vope
