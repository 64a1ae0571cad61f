/*
 * Checks QuoteEntry against whole display lines built from a log. Quote lays a body into a fresh
 * log, opens it and returns the quoted text, so each expected string shows both where the reader
 * breaks a line and what the quotation drops. The other tests change the quote marks or open an
 * entry of another kind.
 */
#include "write/quote.h"

#include <gtest/gtest.h>

#include "support/write/write_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::WriteWorld;

// The count-and-character constructor of std::string repeats a single byte; a kanji takes several,
// so whole strings are joined here.
std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

class QuoteTest : public ::testing::Test {
 protected:
  // The quotation of a board message with the body, as the reader lays it out.
  std::string Quote(const std::vector<std::string>& body) {
    // The second message has no body, so a quotation with text in it can only come from the first.
    LogBuilder log;
    log.Message({1, "A1", "a", 3, "b", "t", body});
    log.Message({2, "A2", "b", 3, "b", "u", {}});
    world.ScanAndOpen(log);
    std::string out;
    // Taken after the log is opened: QuoteEntry returns at once when the Writing has no log.
    Writing w = world.writing();
    QuoteEntry(w, world.current(), out);
    return out;
  }
  WriteWorld world;
};

TEST_F(QuoteTest, LinesAsTheReaderLaysThemOut) {
  const std::string kanji = "字";
  const std::string sun = "日";  // its second byte, 0xFA, lies in the lead range
  struct Case {
    const char* what;
    std::vector<std::string> body;
    std::string quoted;
  };
  // Widths count a kanji as two bytes. "a", 49 kanji and "z" make 100 bytes; the 80th would be the
  // first half of the 40th kanji, so the first row stops after 39 at 79 bytes and the other 10
  // follow with "z". With 124 kanji the rows hold 39, 40, 40 and 5.
  const Case cases[] = {
      {"empty lines are left out, blank ones quoted",
       {"a", "", "  ", "b"},
       "＞a\r\n＞  \r\n＞b\r\n"},
      {"79 bytes", {std::string(79, 'x')}, "＞" + std::string(79, 'x') + "\r\n"},
      {"80 bytes", {std::string(80, 'x'), "y"}, "＞" + std::string(80, 'x') + "\r\n＞y\r\n"},
      {"a character cut at the 80th byte moves whole",
       {"a" + Repeat(kanji, 49) + "z"},
       "＞a" + Repeat(kanji, 39) + "\r\n＞" + Repeat(kanji, 10) + "z\r\n"},
      {"a second byte in the lead range before the cut",
       {"a" + Repeat(sun, 45)},
       "＞a" + Repeat(sun, 39) + "\r\n＞" + Repeat(sun, 6) + "\r\n"},
      {"whole characters up to the 80th byte are not cut",
       {Repeat(sun, 45)},
       "＞" + Repeat(sun, 40) + "\r\n＞" + Repeat(sun, 5) + "\r\n"},
      {"a character that would end the row begins the next",
       {"a" + Repeat(sun, 40)},
       "＞a" + Repeat(sun, 39) + "\r\n＞" + sun + "\r\n"},
      {"the cut character was the last of its line",
       {"a" + Repeat(kanji, 40), "next"},
       "＞a" + Repeat(kanji, 39) + "\r\n＞" + kanji + "\r\n＞next\r\n"},
      {"a cut character before a full display line is quoted once",
       {"a" + Repeat(kanji, 124) + "b"},
       "＞a" + Repeat(kanji, 39) + "\r\n＞" + Repeat(kanji, 40) + "\r\n＞" + Repeat(kanji, 40) +
           "\r\n＞" + Repeat(kanji, 5) + "b\r\n"},
      {"a CR as the 80th byte takes only an LF along",
       {std::string(79, 'x') + "\rz"},
       "＞" + std::string(79, 'x') + "\r\n＞z\r\n"},
      {"no body", {}, ""},
      // A lead byte at the 80th byte with the line end behind it begins no
      // character: it stays on its line.
      {"a stray lead byte before the line end stays",
       {std::string(79, 'x') + "\xf1", "y"},
       "＞" + std::string(79, 'x') + "\xf1\r\n＞y\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Quote(c.body), c.quoted) << c.what;
}

// Two marks are set, yet the lines carry only ">", since QuoteEntry reads inyou[0] alone.
TEST_F(QuoteTest, TheFirstConfiguredQuoteMark) {
  world.settings().inyou[0] = ">";
  world.settings().inyou[1] = "|";
  world.settings().quote_count = 2;
  EXPECT_EQ(Quote({"one", "two"}), ">one\r\n>two\r\n");
}

// QuoteEntry does not ask what kind of entry it gets; the result rests on the entry's display
// lines.
TEST_F(QuoteTest, ATelegramHasNothingToQuote) {
  world.ScanAndOpen(LogBuilder().Telegram("A1", "a", "text"));
  std::string out;
  Writing w = world.writing();
  QuoteEntry(w, world.current(), out);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace vope
