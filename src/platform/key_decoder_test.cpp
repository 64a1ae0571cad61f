/*
 * Feeds byte strings to a KeyDecoder and compares the key numbers that come out. The table cases
 * go through Decode, which plays a whole burst at a single instant and then ticks once at the
 * escape timeout. The timeout test drives Feed, Tick and Deadline itself, with times of its own.
 * In the expected lists an extended key takes two entries, 0 and then its scan code.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace vope {
namespace {

std::vector<int> Decode(std::string_view bytes, bool utf8 = true) {
  KeyDecoder decoder(utf8);
  int64_t now = 1000;
  for (char c : bytes) decoder.Feed(static_cast<unsigned char>(c), now);
  // An ESC at the end of the input stays pending until this call. The decoder gives it up when the
  // time passed is not below the timeout, so 1060 against 1000 is just enough.
  decoder.Tick(now + KeyDecoder::kEscTimeoutMs);
  std::vector<int> keys;
  while (decoder.HasKey()) keys.push_back(decoder.NextKey());
  return keys;
}

struct DecodeCase {
  const char* name;
  // A string rather than a pointer, because some cases hold a NUL: those pass their length, as a
  // bare literal would end at the first one.
  std::string bytes;
  std::vector<int> keys;
};

// gtest finds this by argument lookup and shows the case's name when a test fails, rather than a
// dump of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyDecoderTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTable, Decodes) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDecoderTable,
    ::testing::Values(
        DecodeCase{"CursorKeys", "\x1b[A\x1b[B\x1b[C\x1b[D", {0, 0x48, 0, 0x50, 0, 0x4D, 0, 0x4B}},
        DecodeCase{"ApplicationMode", "\x1bOA\x1bOD", {0, 0x48, 0, 0x4B}},
        DecodeCase{"HomeEndPages",
                   "\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[1~\x1b[4~",
                   {0, 0x47, 0, 0x4F, 0, 0x49, 0, 0x51, 0, 0x47, 0, 0x4F}},
        DecodeCase{"InsertDelete", "\x1b[2~\x1b[3~", {0, 0x52, 0, 0x53}},
        DecodeCase{"TabAndShiftTab", "\t\x1b[Z", {0x09, 0, 0x0F}},
        DecodeCase{"FunctionKeys",
                   "\x1bOP\x1bOS\x1b[15~\x1b[21~\x1b[[A",
                   {0, 0x3B, 0, 0x3E, 0, 0x3F, 0, 0x44, 0, 0x3B}},
        DecodeCase{"ModifiedCursorKey", "\x1b[1;5A\x1b[5;2~", {0, 0x48, 0, 0x49}},
        DecodeCase{"UnknownSequenceIsDropped", "\x1b[200~x", {'x'}},
        DecodeCase{"DelIsBackspace", "\x7f", {0x08}}, DecodeCase{"LoneEscape", "\x1b", {0x1B}},
        // Wherever they come: after an ESC, inside a UTF-8 character, after a NUL.
        DecodeCase{
            "CtrlCAndCtrlZActOnTheProgram",
            std::string("\x03\x1a\x1b\x03\xe6\x97\x1a\0\x03", 9),
            {kInterruptKey, kSuspendKey, 0x1B, kInterruptKey, kSuspendKey, 0, 0x03, kInterruptKey}},
        // A NUL alone would make the key after it a scan code: H would be the up key.
        DecodeCase{"NulIsCtrlAt", std::string("\0H", 2), {0, 0x03, 'H'}},
        DecodeCase{"EscapeThenNul", std::string("\x1b\0", 2), {0x1B, 0, 0x03}},
        DecodeCase{"OverlongUtf8IsNoKey", "\xc0\x80x\xe0\x81\x81y", {'x', 'y'}},
        DecodeCase{"EscapeThenLetter", "\x1bq", {0x1B, 'q'}},
        DecodeCase{"TwoEscapes", "\x1b\x1b", {0x1B, 0x1B}},
        DecodeCase{"PlainBytes", "Rr5\r", {'R', 'r', '5', 0x0D}},
        DecodeCase{"Utf8TextBecomesShiftJis", "\xe6\x97\xa5\xef\xbd\xb1", {0x93, 0xFA, 0xB1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, EscapeWaitsForItsTimeout) {
  KeyDecoder decoder(true);
  decoder.Feed(0x1B, 100);
  EXPECT_FALSE(decoder.HasKey());
  ASSERT_TRUE(decoder.Deadline().has_value());
  EXPECT_EQ(*decoder.Deadline(), 100 + KeyDecoder::kEscTimeoutMs);
  // One millisecond short: 159 - 100 is 59, below 60, so the ESC must stay pending.
  decoder.Tick(100 + KeyDecoder::kEscTimeoutMs - 1);
  EXPECT_FALSE(decoder.HasKey());
  // The ESC still waits, so these bytes complete the down key. That their times lie before the
  // Tick above changes nothing: the timeout counts from the ESC's own time.
  decoder.Feed('[', 110);
  decoder.Feed('B', 111);
  EXPECT_EQ(decoder.NextKey(), 0);
  EXPECT_EQ(decoder.NextKey(), 0x50);
  EXPECT_FALSE(decoder.Deadline().has_value());
}

TEST(KeyDecoder, ShiftJisTerminalBytesPass) {
  // Without UTF-8 these bytes go straight to the key queue; with it, 0x93 could start no character
  // and would be dropped.
  EXPECT_EQ(Decode("\x93\xfa", false), (std::vector<int>{0x93, 0xFA}));
}

}  // namespace
}  // namespace vope
