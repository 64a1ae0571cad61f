/*
 * Judges the encoder mostly by what a terminal would show: Write encodes Shift-JIS text, feeds the
 * result to a VirtualScreen, and the tests read back rows and columns. The encoder carries its
 * column from one write to the next, so most tests begin with a cursor move that puts encoder and
 * screen in the same known place. Plain literals must reach the encoder as Shift-JIS bytes, while
 * the expected text is UTF-8.
 */
#include "platform/output_encoder.h"

#include <gtest/gtest.h>

#include "support/platform/virtual_screen.h"

namespace vope {
namespace {

using testing::U8;
using testing::VirtualScreen;

class OutputEncoderTest : public ::testing::Test {
 protected:
  void Write(std::string_view sjis) { screen.Feed(encoder.Encode(sjis)); }
  OutputEncoder encoder{OutputEncoder::Charset::kUtf8};
  VirtualScreen screen;
};

TEST_F(OutputEncoderTest, DoubleByteCharactersTakeTwoColumns) {
  Write(
      "\x1b[1;1H"
      "AB日本語X ｱｲｳY");
  EXPECT_EQ(screen.Row(0), U8(u8"AB日本語X ｱｲｳY"));
  // AB fills columns 0 and 1 and the three double-byte characters 2 to 7, so X lands on 8; after
  // the space, the half-width katakana take one column each, 10 to 12.
  EXPECT_EQ(screen.FindColumn(0, "X"), 8);
  EXPECT_EQ(screen.FindColumn(0, "Y"), 13);
  EXPECT_EQ(screen.CursorColumn(), 14);
}

TEST_F(OutputEncoderTest, AmbiguousCharactersStillTakeTwoColumns) {
  // The virtual terminal, like most, draws these in one column.
  Write(
      "\x1b[3;1H"
      "abcdefghijkl");
  // Written over the letters on purpose: had the encoder not blanked the second column of each
  // symbol, b, d, f, h and j would still show.
  Write(
      "\x1b[3;1H"
      "☆○■→①X");
  EXPECT_EQ(screen.Text(2, 0, 11), U8(u8"☆ ○ ■ → ① X"));
  EXPECT_EQ(screen.CursorColumn(), 11);
  Write("Z");
  EXPECT_EQ(screen.FindColumn(2, "Z"), 11);
}

TEST_F(OutputEncoderTest, CharacterSplitAcrossWritesPrintsAsTwoBlanks) {
  Write(
      "\x1b[1;1H"
      "A\x93");   // the lead byte of a character at the end of a write
  Write("\xfa");  // its trail byte alone in the next one
  Write("B");
  EXPECT_EQ(screen.Row(0), "A  B");
  Write(
      "\x1b[2;1H"
      "\x82"
      "\r");  // a lead byte before a control byte
  // A carriage return is no trail byte, so it is not swallowed with the lead byte and still moves
  // the cursor.
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.Row(1), "");
}

TEST_F(OutputEncoderTest, WrapsAtColumn80WhateverTheTerminalWidth) {
  // At 120 columns the screen would not wrap at 80 by itself; the break must come from the
  // encoder.
  VirtualScreen wide(25, 120);
  const std::string row(81, 'x');
  wide.Feed(encoder.Encode("\x1b[1;1H" + row));
  EXPECT_EQ(wide.Row(0), std::string(80, 'x'));
  EXPECT_EQ(wide.Row(1), "x");
}

TEST_F(OutputEncoderTest, DoubleByteCharacterNeverStraddlesTheRowEnd) {
  Write(
      "\x1b[1;79H"
      "a日");
  // Column 79 of the escape is 78 counted from 0. The letter leaves one column free, which is
  // filled with a blank before the wrap.
  EXPECT_EQ(screen.Text(0, 78, 2), "a ");
  EXPECT_EQ(screen.Row(1), U8(u8"日"));
}

TEST_F(OutputEncoderTest, AmbiguousCharacterAtTheRowEndLeavesTheNextTextOnTheNextRow) {
  Write(
      "\x1b[1;79H"
      "☆"
      "Q");
  // The symbol brings the encoder's column to 80 while the terminal's cursor is held at 79; the
  // line break goes out only ahead of Q.
  EXPECT_EQ(screen.Text(0, 78, 2), U8(u8"☆ "));
  EXPECT_EQ(screen.Row(1), "Q");
}

TEST_F(OutputEncoderTest, BackslashAndTildeAreAscii) {
  Write(
      "\x1b[1;1H"
      "C:\\LOG~");
  EXPECT_EQ(screen.Row(0), "C:\\LOG~");
}

TEST_F(OutputEncoderTest, CharacterWithoutUnicodeFormShowsAGetaMark) {
  Write(
      "\x1b[1;1H"
      "\x85\x40"
      "X");  // an unassigned CP932 code
  // The two bytes form a valid lead and trail pair, so they are looked up as one character and
  // replaced as one, not blanked byte by byte.
  EXPECT_EQ(screen.Row(0), U8(u8"〓X"));
}

TEST(OutputEncoderShiftJis, PassesBytesUnchanged) {
  OutputEncoder encoder(OutputEncoder::Charset::kShiftJis);
  // The one exception is the last byte: a lead byte without its trail becomes a blank in this
  // charset too.
  EXPECT_EQ(encoder.Encode("\x1b[1;1H"
                           "日本"
                           "\x82"),
            "\x1b[1;1H"
            "日本"
            " ");
}

}  // namespace
}  // namespace vope
