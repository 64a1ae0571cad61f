#include "base/draft_conversion.h"

#include <gtest/gtest.h>

#include "support/platform/virtual_screen.h"

namespace vope {
namespace {

using namespace std::string_literals;
using testing::U8;

constexpr DraftCharsets kUtf8Editor{TextCharset::kUtf8, false, std::nullopt};
constexpr DraftCharsets kShiftJisEditor{TextCharset::kShiftJis, false, std::nullopt};

TEST(DraftConversion, OutToTheEditor) {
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
      {"\xF0\x40\r\n", U8(u8"\uE000\n"), 0},
  };
  for (const Case& c : cases) {
    int count = -1;
    EXPECT_EQ(TextForEditor(c.sjis, TextCharset::kUtf8, count), c.utf8);
    EXPECT_EQ(count, c.unmappable);
    EXPECT_EQ(TextForEditor(c.sjis, TextCharset::kShiftJis, count), c.sjis);
    EXPECT_EQ(count, 0);
  }
}

// What the editor saved (the whole file, or a line added to what it was
// given), read back by the rules.
TEST(DraftConversion, BackFromTheEditor) {
  enum Told { kDecided, kOpen, kAmbiguous };
  struct Case {
    const char* what;
    std::string prepared;
    std::string saved;
    bool whole_file;
    std::string sjis;
    int unmappable;
    TextCharset charset = TextCharset::kUtf8;
    Told told = kDecided;
    DraftCharsets charsets = kUtf8Editor;
  };
  constexpr TextCharset kSjis = TextCharset::kShiftJis, kUtf8 = TextCharset::kUtf8;
  const std::string quote = "＞本文\r\n";
  const DraftCharsets last_shift_jis{kUtf8, false, kSjis};
  const DraftCharsets fixed_utf8{kUtf8, true, std::nullopt};
  const DraftCharsets fixed_shift_jis{kSjis, true, std::nullopt};
  const Case cases[] = {
      // "café" alone reads in Shift-JIS too (C3 A9: ﾃｩ): the last charset, else the editor's.
      {"cafe alone", quote, U8(u8"café\n"), true, "caf〓\r\n", 1, kUtf8, kAmbiguous},
      {"half-width kana, read as the editor's UTF-8", quote, "\xD0\xB0\xD0\xB0\n", true, "аа\r\n",
       0, kUtf8, kAmbiguous},
      {"half-width kana after a draft that came back in Shift-JIS", quote, "\xD0\xB0\xD0\xB0\n",
       true, "ﾐｰﾐｰ\r\n", 0, kSjis, kAmbiguous, last_shift_jis},
      {"a Latin name", quote, U8(u8"Dear Łukasz\n"), true, "Dear 〓ukasz\r\n", 1, kUtf8,
       kAmbiguous},
      {"a Latin name after Shift-JIS", quote, U8(u8"Dear Łukasz\n"), true, "Dear ﾅ「kasz\r\n", 0,
       kSjis, kAmbiguous, last_shift_jis},
      // A quoted line that came back tells the charset, whatever the rest reads as.
      {"the quote back in Shift-JIS", quote, "＞本文\r\n\xD0\xB0\n", true, "＞本文\r\nﾐｰ\r\n", 0,
       kSjis},
      {"the quote back in UTF-8", quote, U8(u8"＞本文\n") + "\xD0\xB0\n", true, "＞本文\r\nа\r\n",
       0},
      {"an emoji and a stray byte", quote, U8(u8"猫🙂") + "\xA9\n", false, quote + "猫〓〓\r\n",
       2},
      // Valid in neither: the reading with fewer 〓.
      {"a stray byte", quote, U8(u8"日本語") + "\xFF\n", true, "日本語〓\r\n", 1, kUtf8, kOpen},
      {"a byte order mark", quote, U8(u8"\uFEFF一\n"), true, "一\r\n", 0},
      {"CR LF and LF", quote, U8(u8"一\r\n二\n"), true, "一\r\n二\r\n", 0},
      {"a lone CR", quote, "a\rb\n", true, "a\rb\r\n", 0, kUtf8, kOpen},
      {"a NUL", quote, "a\0b\n"s, true, "a\0b\r\n"s, 0, kUtf8, kOpen},
      {"a 0x1A", quote, "z\x1Ay\n", false, quote + "z〓y\r\n", 1},
      {"untouched NEC and IBM extensions", "\xED\x40\xFA\x58\r\n", U8(u8"追記\n"), false,
       "\xED\x40\xFA\x58\r\n追記\r\n", 0},
      // A line left alone keeps its codes; a new one takes the draft's first.
      {"two codes of one character", "\xED\x40\xFA\x5C\r\n", U8(u8"纊\n"), false,
       "\xED\x40\xFA\x5C\r\n\xED\x40\r\n", 0},
      // The quote saved by a Shift-JIS editor under its own code (FA5C for
      // ED40) is the quote; the line typed keeps the editor's bytes.
      {"a Shift-JIS save of the quote", "\xED\x40\r\n", "\xFA\x5C\r\n\x93\xFA\r\n", true,
       "\xED\x40\r\n\x93\xFA\r\n", 0, kSjis},
      {"a Shift-JIS draft typing FA4D under a quote of 8757", "＞\x87\x57\r\n",
       "＞\xFA\x4D\r\n\xFA\x4D\r\n", true, "＞\x87\x57\r\n\xFA\x4D\r\n", 0, kSjis},
      // A user-defined character of the log, saved by a Shift-JIS editor.
      {"a user-defined code in the quote", "＞\xF0\x40です\r\n", "＞\xF0\x40です\n返事\n", true,
       "＞\xF0\x40です\r\n返事\r\n", 0, kSjis},
      {"a user-defined code typed in UTF-8", quote, U8(u8"\uE001\n"), false, quote + "\xF0\x41\r\n",
       0},
      // The setting reads without guessing, and nothing is left open.
      {"utf-8 set", quote, "\xD0\xB0\n", true, "а\r\n", 0, kUtf8, kDecided, fixed_utf8},
      {"shift_jis set", quote, U8(u8"日\n"), true, U8(u8"日") + "\r\n", 0, kSjis, kDecided,
       fixed_shift_jis},
      {"a Shift-JIS editor", quote, "\xC8\xBA\n", false, quote + "\xC8\xBA\r\n", 0, kSjis, kDecided,
       kShiftJisEditor},
      {"a NUL and a 0x1A for a Shift-JIS editor", quote,
       "a\0b\x1A"
       "c\n"s,
       false, quote + "a\0b〓c\r\n"s, 1, kSjis, kDecided, kShiftJisEditor},
  };
  for (const Case& c : cases) {
    DraftConversion draft(c.charsets);
    int count = -1;
    const std::string given = draft.ToEditor(c.prepared, count);
    const DraftReading r = draft.FromEditor(c.whole_file ? c.saved : given + c.saved);
    EXPECT_EQ(r.text, c.sjis) << c.what;
    EXPECT_EQ(r.unmappable, c.unmappable) << c.what;
    EXPECT_EQ(r.charset, c.charset) << c.what;
    EXPECT_EQ(r.ambiguous, c.told == kAmbiguous) << c.what;
    EXPECT_EQ(r.decided, c.told == kDecided) << c.what;
    EXPECT_FALSE(r.unchanged) << c.what;
  }
}

// A charset left open is said with the first line that the readings differ in.
TEST(DraftConversion, AnOpenCharsetShowsTheOtherReading) {
  DraftConversion draft(kUtf8Editor);
  int count = 0;
  draft.ToEditor("タイトル行\r\n", count);
  const DraftReading r = draft.FromEditor("Re: test\n\xD0\xB0\xD0\xB0 / \xCE\xB2\n");
  EXPECT_TRUE(r.ambiguous);
  EXPECT_EQ(r.line_as_read, "аа / β");
  EXPECT_EQ(r.line_in_other, "ﾐｰﾐｰ / ﾎｲ");
  DraftCharsets charsets = kUtf8Editor;
  charsets.Remember(r);  // a reading left open is no reason for the next
  EXPECT_FALSE(charsets.last_decided);
}

TEST(DraftConversion, AnUnchangedDraftIsThePreparedText) {
  // A code without a Unicode form, an NEC-selected one, and a 0x1A, which is 〓 all the same.
  const std::string prepared = "\x85\x40\xED\x40\x1A\r\n＞≒\x87\x90\r\n";
  for (const DraftCharsets& charsets : {kUtf8Editor, kShiftJisEditor}) {
    DraftConversion draft(charsets);
    int count = -1;
    const std::string given = draft.ToEditor(prepared, count);
    const DraftReading r = draft.FromEditor(given);
    EXPECT_TRUE(r.unchanged);
    EXPECT_EQ(r.text, "\x85\x40\xED\x40〓\r\n＞≒\x87\x90\r\n");
    EXPECT_EQ(r.unmappable, 1);
  }
  // Saved by a Shift-JIS editor without an edit (:wq): other bytes, the same
  // characters; and by one that drops the last line end.
  DraftConversion draft(kUtf8Editor);
  int count = 0;
  draft.ToEditor("＞本文\r\n＞≒\x87\x90\r\n", count);
  for (const std::string saved : {"＞本文\n＞≒\x81\xE0\n", "＞本文\r\n＞≒\x81\xE0"}) {
    const DraftReading r = draft.FromEditor(saved);
    EXPECT_TRUE(r.unchanged) << saved;
    EXPECT_EQ(r.text, "＞本文\r\n＞≒\x87\x90\r\n");
  }
  EXPECT_FALSE(draft.FromEditor("＞本文\n＞≒\x81\xE0\n\n").unchanged);
}

// A changed line takes the code its character had in the lines it replaced,
// not the one it had first in the draft; lines left alone keep theirs.
TEST(DraftConversion, AChangedLineTakesTheCodesOfTheLinesItReplaced) {
  DraftConversion draft(kUtf8Editor);
  int count = 0;
  draft.ToEditor("a\x87\x90\r\nmiddle\r\nb\x81\xE0\r\n", count);
  const DraftReading r = draft.FromEditor(U8(u8"a≒\nmiddle\nbb≒\nc≒\n"));
  EXPECT_EQ(r.text, "a\x87\x90\r\nmiddle\r\nbb\x81\xE0\r\nc\x81\xE0\r\n");
}

TEST(DraftConversion, EveryCodeOfTheDraftComesBackAsItWent) {
  int valid = 0, changed_alone = 0, changed_from_draft = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (Cp932DoubleByte(lead, trail) == 0) continue;
      ++valid;
      const std::string line =
          std::string{static_cast<char>(lead), static_cast<char>(trail)} + "\r\n";
      int count = 0;
      // Without the draft it came from, read in the editor's charset.
      const std::string utf8 = TextForEditor(line, TextCharset::kUtf8, count);
      if (DraftConversion(kUtf8Editor).FromEditor(utf8).text != line) ++changed_alone;
      DraftConversion draft(kUtf8Editor);
      const std::string edited = draft.ToEditor(line, count) + "x\n";
      if (draft.FromEditor(edited).text != line + "x\r\n") ++changed_from_draft;
    }
  }
  EXPECT_EQ(valid, 9604);  // the user-defined codes F040 to F9FC included
  // The characters CP932 has under several codes come back under one of them.
  EXPECT_EQ(changed_alone, 398);
  EXPECT_EQ(changed_from_draft, 0);
}

}  // namespace
}  // namespace vope
