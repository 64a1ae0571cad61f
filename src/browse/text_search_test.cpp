#include "browse/text_search.h"

#include <gtest/gtest.h>

#include <random>

#include "browse/entry_list.h"
#include "browse/reader.h"
#include "support/browse/test_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::Separator;
using testing::TestWorld;

constexpr SearchDirection kForward = SearchDirection::kForward;
constexpr SearchDirection kBackward = SearchDirection::kBackward;

SearchStart FromEntry(int32_t entry) {
  return SearchStart::After(entry);
}
// In the reader: from the line of a match (skipped) or from a line shown.
SearchStart AfterMatch(int32_t entry, ShownPlace place) {
  return SearchStart::Within(entry, place, true);
}
SearchStart AtLine(int32_t entry, ShownPlace place) {
  return SearchStart::Within(entry, place, false);
}
constexpr ShownPlace Body(int line) {
  return ShownPlace{0, line};
}
constexpr ShownPlace Row(int row) {
  return ShownPlace{row, 0};
}

std::string Describe(const std::optional<TextMatch>& m) {
  if (!m) return "none";
  return "entry " + std::to_string(m->entry) + " row " + std::to_string(m->place.row) + " body " +
         std::to_string(m->place.body_line) + " at " + std::to_string(m->start) +
         (m->wrapped ? " wrapped" : "");
}

// Every line that FindText may find, in the order of the log, and the first
// match of a walk through them from a place, round the log once: the
// definition FindText must meet, without its pass over the log's bytes.
class AllShownLines {
 public:
  explicit AllShownLines(OpenLog& log) {
    for (int32_t e = 0; e < log.counts.entry_count; ++e) {
      first_.push_back(lines_.size());
      for (ShownLine& l : ShownLines(log, e)) lines_.push_back({e, std::move(l)});
    }
    first_.push_back(lines_.size());
  }
  std::optional<TextMatch> Find(const SearchText& text, SearchDirection d,
                                const SearchStart& s) const {
    const int64_t total = static_cast<int64_t>(lines_.size());
    if (total == 0) return std::nullopt;
    // The first line looked at, as an index into lines_.
    int64_t at = static_cast<int64_t>(first_[static_cast<size_t>(s.entry) + 1]);
    if (d == kBackward) at = static_cast<int64_t>(first_[static_cast<size_t>(s.entry)]) - 1;
    if (s.within) {
      int64_t i = static_cast<int64_t>(first_[static_cast<size_t>(s.entry)]);
      const int64_t end = static_cast<int64_t>(first_[static_cast<size_t>(s.entry) + 1]);
      while (i < end && Before(lines_[static_cast<size_t>(i)].line.place, s.place)) ++i;
      const bool on = i < end && lines_[static_cast<size_t>(i)].line.place == s.place;
      at = d == kForward ? (on && s.skip_place ? i + 1 : i) : (on && !s.skip_place ? i : i - 1);
    }
    const int64_t step = d == kForward ? 1 : -1;
    for (int64_t k = 0; k < total; ++k) {
      const int64_t raw = at + step * k;
      const size_t i = static_cast<size_t>(((raw % total) + total) % total);
      const size_t found = text.FindIn(lines_[i].line.text, d);
      if (found == std::string::npos) continue;
      return TextMatch{lines_[i].entry, lines_[i].line.place, found, text.size(),
                       raw >= total || raw < 0};
    }
    return std::nullopt;
  }

 private:
  static bool Before(ShownPlace a, ShownPlace b) {
    if ((a.row == 0) != (b.row == 0)) return a.row != 0;
    return a.row == 0 ? a.body_line < b.body_line : a.row < b.row;
  }
  struct Line {
    int32_t entry;
    ShownLine line;
  };
  std::vector<Line> lines_;
  std::vector<size_t> first_;  // of each entry, and the end
};

class TextSearchTest : public ::testing::Test {
 protected:
  std::optional<TextMatch> Find(std::string_view text, SearchDirection d, const SearchStart& s) {
    return FindText(world.log(), SearchText(text), d, s);
  }
  TestWorld world;
};

// Entries 0 to 4: a message, a telegram, a message, a mail, a message.
LogBuilder FiveEntries() {
  LogBuilder log;
  log.Prompt("R").ReadSince().BoardResult(3, 5, "ホビー", "検索中");
  log.Message({1, "A01234", "ねこまた", 3, "ホビー", "最初の題", {"Hello World", "アbの行 塔a"}});
  log.Telegram("A05678", "いぬ", "電報の本文", Separator::kBell);
  log.Message({2, "A01234", "ねこまた", 3, "ホビー", "猫の話", {"猫がいます", "ここに猫"}});
  log.Mail({"B05678", "いぬ", "A09999", "じぶん", "お元気", {"hello again"}});
  log.Message({3, "A01234", "ねこまた", 3, "ホビー", "題", {"最後の行 zebra"}});
  return log;
}

TEST_F(TextSearchTest, FindsWhatTheReaderShows) {
  world.ScanAndOpen(FiveEntries());
  struct Case {
    const char* text;
    SearchDirection direction;
    SearchStart start;
    const char* want;
  };
  const Case cases[] = {
      // ASCII letters in either case; the entry the search starts from comes last.
      {"hello", kForward, FromEntry(0), "entry 3 row 0 body 0 at 0"},
      {"HELLO", kForward, FromEntry(3), "entry 0 row 0 body 0 at 0 wrapped"},
      {"hello", kBackward, FromEntry(4), "entry 3 row 0 body 0 at 0"},
      {"hElLo", kBackward, FromEntry(0), "entry 3 row 0 body 0 at 0 wrapped"},
      // A double-byte word: in the title row before the body, then line after line.
      {"猫", kForward, FromEntry(0), "entry 2 row 3 body 0 at 6"},
      {"猫", kForward, AfterMatch(2, Row(3)), "entry 2 row 0 body 0 at 0"},
      {"猫", kForward, AfterMatch(2, Body(0)), "entry 2 row 0 body 1 at 6"},
      {"猫", kBackward, AfterMatch(2, Body(1)), "entry 2 row 0 body 0 at 0"},
      {"猫", kForward, AfterMatch(2, Body(1)), "entry 2 row 3 body 0 at 6 wrapped"},
      // From a line shown, the line itself is looked at first.
      {"zebra", kForward, AtLine(4, Body(0)), "entry 4 row 0 body 0 at 9"},
      // The match in the last entry, then a wrap that ends on it again.
      {"zebra", kForward, FromEntry(0), "entry 4 row 0 body 0 at 9"},
      {"zebra", kForward, FromEntry(4), "entry 4 row 0 body 0 at 9 wrapped"},
      {"zebra", kBackward, FromEntry(4), "entry 4 row 0 body 0 at 9 wrapped"},
      // ア is 83 41: neither "A" nor "a" begins on its second byte, and its
      // second byte is not ヂ's (83 61); nor does ヂ begin on the second byte
      // of 塔 (93 83) before an "a".
      {"Ab", kForward, FromEntry(0), "none"},
      {"ab", kBackward, FromEntry(0), "none"},
      {"ヂ", kForward, FromEntry(0), "none"},
      {"bの", kForward, FromEntry(4), "entry 0 row 0 body 1 at 2 wrapped"},
      {"塔A", kForward, FromEntry(4), "entry 0 row 0 body 1 at 8 wrapped"},
      // Header rows: the mail's first line, a telegram's line and its title.
      {"いぬ", kForward, FromEntry(2), "entry 3 row 1 body 0 at 32"},
      {"いぬ", kForward, FromEntry(0), "entry 1 row 5 body 0 at 18"},
      {"電報", kForward, FromEntry(0), "entry 1 row 2 body 0 at 3"},
      {"nothing", kForward, FromEntry(2), "none"},
      {"nothing", kBackward, AfterMatch(2, Body(0)), "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(Find(c.text, c.direction, c.start)), c.want)
        << c.text << (c.direction == kForward ? " forward" : " backward") << " from "
        << c.start.entry;
  }
}

// A status screen's first line does not end the message before it: the
// message's body shows the screen's lines and what follows its empty line,
// which the screen itself does not show.
TEST_F(TextSearchTest, AnEntryWhoseBodyRunsOnShowsTheNextEntrysLines) {
  LogBuilder log;
  log.Prompt("R").ReadSince().BoardResult(3, 2, "ホビー", "検索中");
  log.Message({1, "A1", "a", 3, "ホビー", "t", {"one"}});
  log.MailStatus({"  A01234    row"}).Line("after");
  log.Message({2, "A1", "a", 3, "ホビー", "u", {"two"}});
  world.ScanAndOpen(log);
  ASSERT_EQ(world.log().counts.entry_count, 3);
  EXPECT_EQ(Describe(Find("after", kForward, FromEntry(2))), "entry 0 row 0 body 5 at 0 wrapped");
  EXPECT_EQ(Describe(Find("after", kBackward, FromEntry(2))), "entry 0 row 0 body 5 at 0");
  EXPECT_EQ(Describe(Find("row", kForward, FromEntry(2))), "entry 0 row 0 body 3 at 12 wrapped");
  EXPECT_EQ(Describe(Find("row", kBackward, FromEntry(2))), "entry 1 row 0 body 2 at 12");
}

// A message of one line or two: its header rows show the next message's
// first lines, and its body the rest of it.
TEST_F(TextSearchTest, AnEntryShorterThanItsRowsShowsTheNextEntry) {
  LogBuilder log;
  log.Prompt("R").ReadSince().BoardResult(3, 2, "ホビー", "検索中");
  log.Line("Message  #7 is from: A1 a");
  log.Message({8, "A1", "a", 3, "ホビー", "solo", {"x"}});
  world.ScanAndOpen(log);
  ASSERT_EQ(world.log().counts.entry_count, 2);
  EXPECT_EQ(Describe(Find("solo", kForward, FromEntry(1))), "entry 0 row 0 body 0 at 6 wrapped");
  EXPECT_EQ(Describe(Find("solo", kBackward, FromEntry(1))), "entry 0 row 0 body 0 at 6");
  EXPECT_EQ(Describe(Find("#8", kForward, FromEntry(1))), "entry 0 row 2 body 0 at 9 wrapped");

  LogBuilder two_lines;
  two_lines.Prompt("R").ReadSince().BoardResult(3, 2, "ホビー", "検索中");
  two_lines.Line("Message  #7 is from: A1 a")
      .Line("Section    3: ホビー   Date: 96/07/13 21:30:00");
  two_lines.Message({8, "A1", "a", 3, "ホビー", "solo", {"x"}});
  world.ScanAndOpen(two_lines);
  ASSERT_EQ(world.log().counts.entry_count, 2);
  EXPECT_EQ(Describe(Find("#8", kForward, FromEntry(1))), "entry 0 row 3 body 0 at 9 wrapped");
  EXPECT_EQ(Describe(Find("#8", kBackward, FromEntry(1))), "entry 0 row 3 body 0 at 9");
  EXPECT_EQ(Describe(Find("solo", kForward, FromEntry(1))), "entry 0 row 0 body 1 at 6 wrapped");
}

// Lines of y up to the position of the log.
void PadTo(LogBuilder& log, size_t position) {
  while (position - log.size() >= 74) log.Line(std::string(70, 'y'));
  log.Line(std::string(position - log.size() - 2, 'y'));
}

// The pass over the log's bytes goes in blocks of 1 MiB from the log's start:
// a text across the edge of a block is found both ways.
TEST_F(TextSearchTest, FindsTextAcrossTheBlocksOfTheLog) {
  constexpr size_t kBlock = 1 << 20;
  const std::vector<std::string> filler(20, std::string(70, 'x'));
  LogBuilder log;
  log.Prompt("R").ReadSince().BoardResult(3, 9999, "ホビー", "検索中");
  int number = 1;
  std::vector<int32_t> entries;  // of the texts
  for (const char* text : {"zebra", "quail"}) {
    const size_t edge = kBlock * (entries.size() + 1);
    while (log.size() < edge - 4000) log.Message({number++, "A1", "a", 3, "ホビー", "t", filler});
    log.Message({number++, "A1", "a", 3, "ホビー", "t", {}});
    entries.push_back(number - 2);
    PadTo(log, edge - 2);
    log.Line(text);
  }
  for (int i = 0; i < 3; ++i) log.Message({number++, "A1", "a", 3, "ホビー", "t", filler});
  world.ScanAndOpen(log);
  const int32_t last = world.log().counts.entry_count - 1;
  ASSERT_EQ(last, number - 2);
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string text = i == 0 ? "ZEBRA" : "quail";
    const std::string want = "entry " + std::to_string(entries[i]) + " row 0 body ";
    for (const auto& [d, from] : {std::pair(kForward, 0), std::pair(kBackward, last)}) {
      const std::string found = Describe(Find(text, d, FromEntry(from)));
      EXPECT_EQ(found.substr(0, want.size()), want) << text;
      EXPECT_EQ(found.substr(found.size() - 5), " at 0") << text;
    }
  }
  EXPECT_EQ(Describe(Find("yx", kForward, FromEntry(0))), "none");
}

// The pass over the bytes tests eight places at a time for the text's first
// and last bytes: a place where both stand but the text does not (the "nabo"
// of "nabo neko") leaves the other places of the eight to be tested.
TEST(SearchTextRaw, FindsTheTextAtEveryPlaceOfTheBytes) {
  struct Case {
    const char* bytes;
    const char* text;
    size_t first;
    size_t last;
  };
  constexpr size_t npos = std::string::npos;
  const Case cases[] = {
      {"nabo neko", "neko", 5, 5},          {"nabo nekonabo neko", "neko", 5, 14},
      {"neko neko neko", "NEKO", 0, 10},    {"0123456789abneko", "neko", 12, 12},
      {"nabonabonabo", "neko", npos, npos}, {"zebra", "zebra", 0, 0},
  };
  for (const Case& c : cases) {
    const SearchText text(c.text);
    const std::string bytes = c.bytes;
    const size_t limit = bytes.size() - text.size() + 1;
    EXPECT_EQ(text.FirstRaw(bytes.data(), limit), c.first) << c.bytes;
    EXPECT_EQ(text.LastRaw(bytes.data(), limit), c.last) << c.bytes;
  }
}

// The log's last bytes are the text, with no line end behind them.
TEST_F(TextSearchTest, FindsTheTextInTheLastBytesOfTheLog) {
  LogBuilder log;
  log.Prompt("R").ReadSince().BoardResult(3, 2, "ホビー", "検索中");
  log.Message({1, "A1", "a", 3, "ホビー", "t", {"one"}});
  log.Message({2, "A1", "a", 3, "ホビー", "u", {"two"}}).Raw("last zebra");
  world.ScanAndOpen(log);
  ASSERT_EQ(world.log().counts.entry_count, 2);
  EXPECT_EQ(Describe(Find("zebra", kForward, FromEntry(0))), "entry 1 row 0 body 1 at 5");
  EXPECT_EQ(Describe(Find("zebra", kBackward, FromEntry(0))), "entry 1 row 0 body 1 at 5 wrapped");
}

// Random logs of every kind of entry, searched for words of them and pieces
// of their lines from every entry, both ways: FindText finds what a walk
// through every line the reader shows finds.
TEST_F(TextSearchTest, FindsWhatAWalkThroughEveryShownLineFinds) {
  const std::vector<std::string> words = {
      "Hello", "hello", "WORLD", "猫", "ねこ", "ア", "b",   "アb",
      "zebra", "検索",  "★",     "==", "Re:",  "題", "塔a", "ヂ"};
  const std::vector<std::string> texts = {"hello",   "HeLLo",   "猫",   "ねこ", "Ab",    "ab",
                                          "bの",     "ヂ",      "電報", "いぬ", "zebra", "メール",
                                          "Message", "nothing", "=",    "1",    "ホビー"};
  std::mt19937 random(20);
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  auto body = [&] {
    std::vector<std::string> lines(std::uniform_int_distribution<int>(0, 4)(random));
    for (std::string& l : lines) l = pick(words) + " " + pick(words) + pick(words);
    return lines;
  };
  for (int round = 0; round < 6; ++round) {
    LogBuilder log = testing::EntriesOfEveryKind();
    log.Prompt("R").ReadSince().BoardResult(3, 20, "ホビー", "検索中");
    for (int i = 0; i < 20; ++i) {
      switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0:
        case 1:
          log.Message({i + 1, "A1", pick(words), 3, "ホビー", pick(words), body()});
          break;
        case 2:
          log.Mail({"B1", pick(words), "A9", "x", pick(words), body()});
          break;
        case 3:
          log.Telegram("A5", pick(words), pick(words), Separator::kBlank).Lines(body());
          break;
        default:
          log.MailStatus(body());
          break;
      }
    }
    world.ScanAndOpen(log);
    const AllShownLines all(world.log());
    const int32_t count = world.log().counts.entry_count;
    for (int32_t e = 0; e < count; ++e) {
      const std::vector<ShownLine> lines = ShownLines(world.log(), e);
      std::string piece = pick(texts);
      if (!lines.empty()) {
        const std::string& line = lines[random() % lines.size()].text;
        const size_t from = line.empty() ? 0 : random() % line.size();
        piece = line.substr(from, 1 + random() % 4);
      }
      for (const std::string& text : {pick(texts), piece}) {
        for (SearchDirection d : {kForward, kBackward}) {
          std::vector<SearchStart> starts = {FromEntry(e)};
          if (!lines.empty()) starts.push_back(AfterMatch(e, lines[random() % lines.size()].place));
          for (const SearchStart& s : starts) {
            const SearchText search(text);
            EXPECT_EQ(Describe(FindText(world.log(), search, d, s)),
                      Describe(all.Find(search, d, s)))
                << "round " << round << " text " << text << " from " << e
                << (s.within ? " within" : "") << (d == kForward ? " forward" : " backward");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vope

namespace vope {
namespace {

using testing::U8;

class TextSearchScreenTest : public ::testing::Test {
 protected:
  std::string Row(int r) { return world.screen().Row(r); }
  bool Reversed(int row, int column) { return world.screen().Attributes(row, column).reverse; }
  bool TitleSays(const char8_t* notice) { return Row(0).find(U8(notice)) != std::string::npos; }
  TestWorld world;
  int32_t& current_entry = world.log().current_entry;
};

// "/" and "?" in the list: the cursor goes to the entry found; an empty text
// repeats the last search in the new direction, and a wrap is said in the
// title bar until the next redraw.
TEST_F(TextSearchScreenTest, TheListGoesToTheEntryFound) {
  world.ScanAndOpen(FiveEntries());
  current_entry = 1;
  auto on = [&](int32_t entry, bool forward_wrap, bool backward_wrap) {
    world.console().Then([=, this] {
      EXPECT_EQ(current_entry, entry);
      EXPECT_EQ(TitleSays(u8"先頭から検索しました"), forward_wrap) << entry;
      EXPECT_EQ(TitleSays(u8"末尾から検索しました"), backward_wrap) << entry;
      EXPECT_TRUE(TitleSays(u8"妖分設定ﾌｧｲﾙ") != (forward_wrap || backward_wrap));
    });
  };
  // The prompt says its direction, and the last text once there is one.
  world.console().Keys("/").Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"前方検索：検索する文字列を入力して下さい")), std::string::npos);
    EXPECT_EQ(Row(12).find(U8(u8"空のまま")), std::string::npos);
  });
  world.console().Keys("hello\r");
  on(3, false, false);
  world.console().Keys("?").Then([&] {
    EXPECT_NE(Row(11).find(U8(u8"後方検索：検索する文字列を入力して下さい")), std::string::npos);
    EXPECT_NE(Row(12).find(U8(u8"空のまま Enter で「hello」")), std::string::npos);
  });
  world.console().Keys("\r");
  on(0, false, false);
  world.console().Keys("?\r");
  on(3, false, true);
  world.console().Keys("/\r");
  on(0, true, false);
  world.console().Key('6');  // the next page: the title bar is drawn anew
  on(4, false, false);
  world.console().Keys("/zeb\x1b");  // ESC: nothing is searched
  on(4, false, false);
  world.console().Keys("/\r");
  on(0, true, false);
  // A search that finds nothing: the wrap notice of the one before is gone
  // while the box says so, and the reader opened next shows no match.
  world.console().Keys("/nothing\r").Then([&] {
    EXPECT_NE(Row(12).find(U8(u8"見つかりませんでした")), std::string::npos);
    EXPECT_FALSE(TitleSays(u8"先頭から検索しました"));
  });
  world.console().Key('x');
  on(0, false, false);
  world.console().Key('\r').Then([&] {
    EXPECT_EQ(Row(4), "Hello World");
    EXPECT_FALSE(Reversed(4, 0));
  });
  world.console().Key(0x1B);
  world.console().Key(0x1B);
  EXPECT_EQ(vope::RunEntryList(world.browsing()), ScreenResult::kToChooser);
}

// The reader opened on the entry found shows the match; the list does not
// once it has been back from the reader.
TEST_F(TextSearchScreenTest, TheReaderOpenedOnTheEntryFoundShowsTheMatch) {
  world.ScanAndOpen(FiveEntries());
  world.console().Keys("/hello\r");
  world.console().Key('\r').Then([&] {
    EXPECT_EQ(Row(4), "hello again");
    EXPECT_TRUE(Reversed(4, 0));
  });
  world.console().Key(0x1B).Then([&] { EXPECT_EQ(world.page().match.entry, -1); });
  world.console().Key('\r').Then([&] { EXPECT_FALSE(Reversed(4, 0)); });
  world.console().Key(0x1B).Key(0x1B);
  vope::RunEntryList(world.browsing());
}

// The list shows a telegram's second and third lines where the reader shows
// its title and lines: the match in the title is reversed only in the reader.
TEST_F(TextSearchScreenTest, AMatchIsReversedOnlyWhereItIsShown) {
  world.ScanAndOpen(FiveEntries());
  world.console().Keys("/電報\r").Then([&] {
    EXPECT_EQ(current_entry, 1);
    for (int column = 0; column < 10; ++column) EXPECT_FALSE(Reversed(2, column)) << column;
  });
  world.console().Key('\r').Then(
      [&] { EXPECT_TRUE(Reversed(2, world.screen().FindColumn(2, U8(u8"電報")))); });
  world.console().Key(0x1B).Key(0x1B);
  vope::RunEntryList(world.browsing());
}

TEST_F(TextSearchScreenTest, AFirstEmptySearchDoesNothing) {
  world.ScanAndOpen(FiveEntries());
  world.console().Keys("/\r").Then([&] {
    EXPECT_EQ(current_entry, 0);
    EXPECT_EQ(Row(12).find(U8(u8"見つかりませんでした")), std::string::npos);
  });
  world.console().Key(0x1B);
  vope::RunEntryList(world.browsing());
  EXPECT_EQ(world.choices().last_search, "");
}

// In the reader the match's line comes to the top of the body, as close as
// the page allows, and the match is reversed; the next search goes on from
// the line after it.
TEST_F(TextSearchScreenTest, TheReaderShowsTheMatchReversedAtTheTop) {
  std::vector<std::string> body;
  for (int i = 0; i < 40; ++i) body.push_back("line " + std::to_string(i));
  body[12] = "line 12 Needle here";
  body[36] = "line 36 needle";
  LogBuilder log;
  log.Prompt("R").ReadSince().BoardResult(3, 2, "ホビー", "検索中");
  log.Message({1, "A01234", "ねこまた", 3, "ホビー", "t", body});
  log.Message({2, "A01234", "いぬ", 3, "ホビー", "u", {"two"}});
  world.ScanAndOpen(log);
  world.console().Keys("/needle\r").Then([&] {
    EXPECT_EQ(Row(4), "line 12 Needle here");
    EXPECT_EQ(world.page().top_line, 12);
    EXPECT_FALSE(Reversed(4, 7));
    for (int column = 8; column < 14; ++column) EXPECT_TRUE(Reversed(4, column)) << column;
    EXPECT_FALSE(Reversed(4, 14));
    EXPECT_FALSE(Reversed(5, 0));
  });
  // Line 36 cannot come to the top: the end marker stands on the last body row.
  world.console().Keys("/\r").Then([&] {
    EXPECT_EQ(world.page().top_line, 21);
    EXPECT_EQ(Row(19), "line 36 needle");
    EXPECT_TRUE(Reversed(19, 8));
    EXPECT_FALSE(Reversed(4, 8));
    EXPECT_EQ(Row(23), kEndMarker);
  });
  // Scrolled off the page and back, the match is reversed again.
  for (int i = 0; i < 5; ++i) world.console().Extended(0x48);
  world.console().Then([&] { EXPECT_NE(Row(23), "line 36 needle"); });
  for (int i = 0; i < 5; ++i) world.console().Extended(0x50);
  world.console().Then([&] {
    EXPECT_EQ(Row(19), "line 36 needle");
    EXPECT_TRUE(Reversed(19, 8));
  });
  // A match in a header row.
  world.console().Keys("/いぬ\r").Then([&] {
    EXPECT_EQ(current_entry, 1);
    EXPECT_TRUE(Reversed(1, 28));
    EXPECT_FALSE(Reversed(1, 27));
    EXPECT_FALSE(TitleSays(u8"先頭から検索しました"));
  });
  // Backward round the log's start, and back on the first entry's last match.
  world.console().Keys("?needle\r").Then([&] {
    EXPECT_EQ(current_entry, 0);
    EXPECT_EQ(Row(19), "line 36 needle");
    EXPECT_FALSE(TitleSays(u8"末尾から検索しました"));
  });
  world.console().Keys("?\r").Then([&] {
    EXPECT_EQ(Row(4), "line 12 Needle here");
    EXPECT_TRUE(Reversed(4, 8));
  });
  world.console().Keys("?\r").Then([&] {
    EXPECT_EQ(current_entry, 0);
    EXPECT_EQ(Row(19), "line 36 needle");
    EXPECT_TRUE(TitleSays(u8"末尾から検索しました"));
  });
  // Nothing found: the page stays where it was, the wrap notice of the search
  // before is gone already while the box says so, and its match is no longer
  // reversed.
  world.console().Keys("/nothing\r").Then([&] {
    EXPECT_NE(Row(12).find(U8(u8"見つかりませんでした")), std::string::npos);
    EXPECT_FALSE(TitleSays(u8"末尾から検索しました"));
    EXPECT_TRUE(TitleSays(u8"妖分設定ﾌｧｲﾙ"));
  });
  world.console().Key('x').Then([&] {
    EXPECT_EQ(world.page().top_line, 21);
    EXPECT_EQ(Row(19), "line 36 needle");
    EXPECT_FALSE(Reversed(19, 8));
    EXPECT_FALSE(TitleSays(u8"末尾から検索しました"));
  });
  world.console().Key(0x1B);
  EXPECT_EQ(vope::RunReader(world.browsing()), ScreenResult::kBack);
  EXPECT_EQ(world.page().match.entry, -1);
}

}  // namespace
}  // namespace vope
