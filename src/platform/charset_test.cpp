#include "platform/charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>

#include "support/platform/virtual_screen.h"

namespace vope {
namespace {

using namespace std::string_literals;
using testing::U8;

// The program's table gives for every code point what the C library's
// converter gives: CP932's choice among several codes, the one-way mappings
// (¥ as 5C) and nothing for a character CP932 lacks.
TEST(Cp932, EveryCodePointIsWrittenAsTheConverterWritesIt) {
  iconv_t cd = iconv_open("CP932", "UTF-32LE");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  auto converted = [cd](char32_t cp) -> std::optional<std::string> {
    char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                  static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
    char out[16];
    char* inp = in;
    char* outp = out;
    size_t inleft = sizeof(in), outleft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1)) return std::nullopt;
    return std::string(out, outp);
  };
  int differ = 0, written = 0;
  auto compare = [&](char32_t cp) {
    const auto ours = Cp932FromCodepoint(cp);
    if (ours != converted(cp)) ++differ;
    if (ours) ++written;
  };
  for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (cp < 0xD800 || cp > 0xDFFF) compare(cp);
  }
  // Beyond the plane: an emoji, a CJK ideograph and the tag characters.
  for (char32_t cp : {0x1F642, 0x20B9F}) compare(cp);
  for (char32_t cp = 0xE0000; cp < 0xE0100; ++cp) compare(cp);
  iconv_close(cd);
  EXPECT_EQ(differ, 0);
  EXPECT_GT(written, 9000);
}

// The user-defined codes are characters of CP932 like any other; a pair that
// is no character, a lead byte alone and the unassigned single bytes are not.
TEST(ShiftJisText, UserDefinedCodesAreValid) {
  const std::pair<std::string, bool> cases[] = {
      {"\xF0\x40", true}, {"a\xF9\xFC", true}, {"\x88\x9F\x1A\0"s, true}, {"\x85\x40", false},
      {"\x88", false},    {"\x80", false},     {"\xFD", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidShiftJis(text), valid) << text;
  EXPECT_EQ(Cp932DoubleByte(0xF0, 0x40), U'\uE000');
}

// Each byte of a sequence that is no character stands alone, so the next
// character is still read: overlong forms, surrogates, code points beyond
// U+10FFFF, a sequence cut short and a lone continuation byte.
TEST(Utf8Text, AByteOfNoCharacterStandsAlone) {
  struct Case {
    std::string utf8;
    bool valid;
    std::string sjis;
    int unmappable;
  };
  const Case cases[] = {
      {U8(u8"aé一🙂"), true, "a〓一〓", 2},
      {"\xC0\x80"
       "a",
       false, "〓〓a", 2},
      {"\xE0\x80\xAF", false, "〓〓〓", 3},
      {"\xED\xA0\x80"
       "a",
       false, "〓〓〓a", 3},
      {"\xF4\x90\x80\x80", false, "〓〓〓〓", 4},
      {"\xE4\xB8"
       "a",
       false, "〓〓a", 2},
      {"\xE4\xB8", false, "〓〓", 2},
      {"\x80" + U8(u8"一"), false, "〓一", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.utf8), c.valid) << c.sjis;
    int count = 0;
    EXPECT_EQ(SjisFromUtf8(c.utf8, &count), c.sjis);
    EXPECT_EQ(count, c.unmappable) << c.sjis;
  }
}

}  // namespace
}  // namespace vope
