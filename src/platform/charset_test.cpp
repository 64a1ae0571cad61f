#include "platform/charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>

#include "support/virtual_screen.h"

namespace vope {
namespace {

using namespace std::string_literals;
using testing::U8;

TEST(DraftCharset, OutToTheEditor) {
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
      {"nul\0and\x1A\r\n"s, "nul\0and\x1A\n"s, 0},
  };
  for (const Case& c : cases) {
    int count = -1;
    EXPECT_EQ(HostTextFromSjis(c.sjis, count), c.utf8);
    EXPECT_EQ(count, c.unmappable);
  }
}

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

// What the editor saved, read back in the charset it was saved in.
TEST(DraftCharset, BackFromTheEditor) {
  struct Case {
    const char* what;
    std::string prepared;
    std::string saved;  // added to what the editor was given, or the whole file
    bool whole_file;
    std::string sjis;
    int unmappable;
    bool utf8_editor = true;
  };
  const std::string quote = "＞本文\r\n";
  const Case cases[] = {
      {"half-width kana saved in Shift-JIS", quote, "\xC8\xBA / \xCA\xB2, ok.\n", true,
       "\xC8\xBA / \xCA\xB2, ok.\r\n", 0},
      {"typed in UTF-8", quote, U8(u8"café りお™\n"), true, "caf〓 りお〓\r\n", 2},
      {"an emoji and a stray byte", quote, U8(u8"猫🙂") + "\xA9\n", true, "猫〓〓\r\n", 2},
      {"a stray byte", quote, U8(u8"日本語") + "\xFF\n", true, "日本語〓\r\n", 1},
      {"a byte no Shift-JIS character has", quote, U8(u8"é") + "\xFF\n", true, "〓〓\r\n", 2},
      {"a byte order mark", quote, U8(u8"\uFEFF一\n"), true, "一\r\n", 0},
      {"CR LF and LF", quote, U8(u8"一\r\n二\n"), true, "一\r\n二\r\n", 0},
      {"a lone CR", quote, "a\rb\n", true, "a\rb\r\n", 0},
      {"a NUL", quote, "a\0b\n"s, true, "a\0b\r\n"s, 0},
      {"a 0x1A", quote, "z\x1Ay\n", false, quote + "z〓y\r\n", 1},
      {"untouched NEC and IBM extensions", "\xED\x40\xFA\x58\r\n", U8(u8"追記\n"), false,
       "\xED\x40\xFA\x58\r\n追記\r\n", 0},
      {"the first of two codes wherever the character stands", "\xED\x40\xFA\x5C\r\n", U8(u8"纊\n"),
       false, "\xED\x40\xED\x40\r\n\xED\x40\r\n", 0},
      {"a Shift-JIS save of a remembered character", "\xED\x40\r\n", "\xFA\x5C\r\n\x93\xFA\r\n",
       true, "\xED\x40\r\n\x93\xFA\r\n", 0},
      {"a Shift-JIS editor", quote, "\xC8\xBA\n", false, quote + "\xC8\xBA\n", 0, false},
      {"a NUL and a 0x1A for a Shift-JIS editor", quote,
       "a\0b\x1A"
       "c\n"s,
       false, quote + "a\0b〓c\n"s, 1, false},
  };
  for (const Case& c : cases) {
    DraftConversion draft(c.utf8_editor);
    int count = -1;
    const std::string given = draft.ToEditor(c.prepared, count);
    const std::string saved = c.whole_file ? c.saved : given + c.saved;
    EXPECT_FALSE(draft.Untouched(saved)) << c.what;
    EXPECT_EQ(draft.FromEditor(saved, count), c.sjis) << c.what;
    EXPECT_EQ(count, c.unmappable) << c.what;
  }
}

TEST(DraftCharset, AnUntouchedDraftIsThePreparedText) {
  // A code without a Unicode form, an NEC-selected one, and a 0x1A, which is 〓 all the same.
  const std::string prepared = "\x85\x40\xED\x40\x1A\r\n";
  for (bool utf8_editor : {true, false}) {
    DraftConversion draft(utf8_editor);
    int count = -1;
    const std::string given = draft.ToEditor(prepared, count);
    EXPECT_TRUE(draft.Untouched(given));
    EXPECT_EQ(draft.FromEditor(given, count), "\x85\x40\xED\x40〓\r\n");
    EXPECT_EQ(count, 1);
  }
}

TEST(DraftCharset, EveryCodeOfTheDraftComesBackAsItWent) {
  int valid = 0, changed_alone = 0, changed_from_draft = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (Cp932DoubleByte(lead, trail) == 0) continue;
      ++valid;
      const std::string line =
          std::string{static_cast<char>(lead), static_cast<char>(trail)} + "\r\n";
      int count = 0;
      if (SjisTextFromHost(HostTextFromSjis(line, count), count) != line) ++changed_alone;
      DraftConversion draft;
      const std::string edited = draft.ToEditor(line, count) + "x\n";
      if (draft.FromEditor(edited, count) != line + "x\r\n") ++changed_from_draft;
    }
  }
  EXPECT_EQ(valid, 9604);
  // The characters CP932 has under several codes come back under one of them.
  EXPECT_EQ(changed_alone, 398);
  EXPECT_EQ(changed_from_draft, 0);
}

TEST(DraftCharset, ADraftReadWithoutWhatTheEditorWasGiven) {
  int count = -1;
  EXPECT_EQ(SjisTextFromHost(U8(u8"纊≒\n"), count), "\xFA\x5C\x81\xE0\r\n");
  EXPECT_EQ(SjisTextFromHost("\xC8\xBA\n", count), "\xC8\xBA\r\n");
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace vope
