#include "log/header_numbers.h"

#include <gtest/gtest.h>

#include <string>

#include "log/entry_header.h"

namespace vope {
namespace {

// A header's number as the reader's tokens take it from a stream: ReadToken
// up to the label's stop, then up to the number's, its digits' value.
int32_t StreamNumber(const std::string& line, int label_count, char label_stop, int count,
                     char stop) {
  auto file = InFile::FromBytes(line);
  std::string token;
  ReadToken(token, label_count, label_stop, TokenMode::kPlain, *file);
  ReadToken(token, count, stop, TokenMode::kPlain, *file);
  return DecimalValue(token);
}

// The lines as the host prints them and as it never does: blanks among the
// digits, more digits than a token holds, no label, no number, no line end.
TEST(HeaderNumbers, AreThoseTheReadersTokensTake) {
  const char* messages[] = {
      "Message  #101 is from: A01234 ねこまた\r\n",
      "Message  #1 is from: A1 a\r\n",
      "Message  # 1 01 is from: A1 a\r\n",
      "Message  #1234567 is from: A1 a\r\n",
      "Message  #12x34 is from: A1 a\r\n",
      "Message #7 is from: A1 a\r\n",
      "Message  #\r\n",
      "Message  #42",
      "Message  #\t9\t is",
      "MessageMessageMessage #5 is\r\n",
      "Message  #99999 is from: A1 a\r\n",
  };
  for (const char* line : messages) {
    EXPECT_EQ(MessageNumberIn(line),
              StreamNumber(line, host::kSenderLabelBytes, '#', host::kMessageNumberBytes, 'i'))
        << line;
  }
  EXPECT_EQ(MessageNumberIn(messages[0]), 101);
  EXPECT_EQ(MessageNumberIn(messages[2]), 101);
  EXPECT_EQ(MessageNumberIn(messages[3]), 123456);
  const char* sections[] = {
      "Section    3: ホビー   Date: 96/07/13 21:30:00\r\n",
      "Section  999: x\r\n",
      "Section  1 2: x\r\n",
      "Section 12345: x\r\n",
      "Section:7\r\n",
      "Sect 5:\r\n",
      "Section\r\n",
      "  Section   8:",
  };
  for (const char* line : sections) {
    EXPECT_EQ(SectionIn(line),
              static_cast<int16_t>(StreamNumber(line, host::kSectionLabelBytes, 'n',
                                                host::kSectionNumberBytes, ':')))
        << line;
  }
  EXPECT_EQ(SectionIn(sections[0]), 3);
  EXPECT_EQ(SectionIn(sections[2]), 12);
  EXPECT_EQ(FileNumberIn("007:NEKO.LZH"), 7);
  EXPECT_EQ(FileNumberIn("12"), 12);
}

}  // namespace
}  // namespace vope
