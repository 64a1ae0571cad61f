/*
 * Runs template texts through WriteMacro and compares the expanded string, and calls
 * PickHeaderFooter directly to check which entries it chooses. A fixture holds one world whose
 * settings, clock, lists and positions a test changes in place; the expansion sees those changes
 * because RunValues holds references. Fields are taken from the current entry first, then the text
 * goes through a real file, so line-end handling is covered too. Cases that end the program run as
 * exit tests, in a child process whose changes don't reach the parent.
 */
#include "write/macro.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <tuple>

#include "config/keywords.h"
#include "platform/charset.h"
#include "support/write/write_world.h"

namespace vope {
namespace {

using testing::LogBuilder;
using testing::WriteWorld;

// The three body lines hold ねこ four times: once, once behind a ＞, and twice. The keyword tests get
// their totals from this, so changing a line here changes their expected counts.
LogBuilder EntriesOfEachKind() {
  return testing::EntriesToWriteFor({"ねこがいます", "＞ねこの話", "ねこねこ"});
}
constexpr int kMessage = testing::kMessageEntry, kOneLine = testing::kOneLineEntry,
              kMail = testing::kMailEntry, kNewFile = testing::kNewFileEntry;

// The members depend on their order: w is taken from world and run from w, so world must be
// declared first. Both exist before SetUp scans the log.
class MacroTest : public ::testing::Test {
 protected:
  void SetUp() override { world.ScanAndOpen(EntriesOfEachKind()); }
  // Stands on the entry, as the list and the reader read it.
  void Stand(int entry) { world.log().current_entry = entry; }
  // Builds a new piece on each call, with an uncounted KeywordHits, so a later call picks up
  // changed quote marks and counts again. A test of one piece's kept count has to hold on to the
  // result.
  MacroFields Fields() { return FieldsOf(w, world.current(), world.current().header); }
  std::string Expand(MacroPart part, const std::string& text) {
    return Expand(Fields(), part, text);
  }
  // Overwrites t.txt and opens it anew, so reading starts at the top each time. What carries over
  // between calls is the world's state, such as the header and footer positions, and the hit count
  // kept in the fields.
  std::string Expand(const MacroFields& fields, MacroPart part, const std::string& text) {
    world.WriteFile("t.txt", text);
    auto in = TextInFile::Open(world.Path("t.txt"));
    std::string out;
    WriteMacro(run, fields, out, *in, part);
    return out;
  }
  // Moves the current entry and leaves it there, so later calls without an entry number use the
  // same one.
  std::string Expand(int entry, MacroPart part, const std::string& text) {
    Stand(entry);
    return Expand(part, text);
  }
  const EntryHeader& h() { return world.current().header; }
  WriteWorld world;
  Writing w = world.writing();
  RunValues run = RunValuesOf(w);
};

struct MacroCase {
  int entry;
  MacroPart part;
  std::string text;
  std::string out;
};

TEST_F(MacroTest, VariablesByKindAndPart) {
  const MacroPart T = MacroPart::kTemplate, H = MacroPart::kHeader, B = MacroPart::kBody;
  // In "%sec%#%num%" the # is copied because it follows a macro, not a newline. "%%" has an empty
  // name, which is unknown and prints a single %. In "50% off\r\n100% sure" the name runs across
  // the line end to the next %, so all of it shrinks to one % and "50% sure" remains. Mail has no
  // number to print, and the one-line entry's is below 1, so both leave %num% blank.
  const MacroCase cases[] = {
      {kMessage, T, "%num%/%sec%/%id%/%handle%/%title%/%keisyo%",
       "1230/12/A01234/ねこまた/こんにちは/さん"},
      {kMessage, H, "#\r\n%sec%#%num%\r\n#\r\n", "M12#1230\n"},
      {kMessage, B, "%sec% %NUM% %Title%", "M12 1230 こんにちは"},
      {kMail, H, "#\r\n[%sec%][%num%]%handle%", "[MAIL][]いぬ"},
      {kMail, T, "[%sec%][%num%]", "[0][]"},
      {kNewFile, H, "#\r\n%sec% %num% %title% %id%", "F3 7 NEKO.LZH A0123456"},
      {kNewFile, T, "%sec%", "3"},
      {kOneLine, H, "#\r\n%sec% [%num%] [%id%]", "M15 [] []"},
      // the clock: Saturday 1996-07-13 21:05:09
      {kMessage, T, "%yr%-%mn%-%dy% %wd% %hr%:%mt%:%sc%", "1996-07-13 Sat. 21:05:09"},
      {kMessage, T, "%kyr% %gengou%%gyr% v%ver%", "2656 平成8 v1.96"},
      {kMessage, T, "100%% %nothing%!", "100% %!"},
      {kMessage, T, "50% off\r\n100% sure", "50% sure"},
      {kMessage, T, ";comment %num%\r\nkept ; not a comment\r\n;", "kept ; not a comment\n"},
      {kMessage, T, "#not the end\r\n", "#not the end\n"},
  };
  // With a single entry the position returns to 0 after each pick, so every header case in the
  // table reads the entry behind the first separator.
  world.log().lists.headers = EntryOrder{1, {0}};
  for (const MacroCase& c : cases) {
    EXPECT_EQ(Expand(c.entry, c.part, c.text), c.out) << c.text;
  }
  Stand(kMessage);
  EXPECT_EQ(Expand(T, "%brd_name%"), h().brd_name);
  EXPECT_EQ(h().brd_name.substr(0, 10), "雑談ボード");
}

// The tables are indexed from 0: July is month[7 - 1], and Saturday is week_day[6]. The era year
// is a plain difference, 1996 - 1900 = 96.
TEST_F(MacroTest, MonthWeekdayAndEraNamesFromTheSettings) {
  Settings& s = world.settings();
  s.month[6] = "七月";
  s.week_day[6] = "土曜日";
  s.era_name = "令和";
  s.era_base_year = 1900;
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, "%mn% %wd% %gengou%%gyr%"),
            "七月 土曜日 令和96");
}

// Day and time are padded by the format, but the month text comes from the settings table, here
// month[1].
TEST_F(MacroTest, TheClockIsWrittenWithTwoDigitsEvenOnTheFifth) {
  world.write_state().clock = [] {
    LocalTime t = testing::FixedTime();
    t.month = 2;
    t.day = 5;
    t.hour = 3;
    return t;
  };
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, "%yr%/%mn%/%dy% %hr%:%mt%:%sc%"),
            "1996/02/05 03:05:09");
}

// The picks give entries 0, 1 and 0 again after the wrap. Entry 1 starts after the second
// separator, whose remaining text is dropped. Skipping the comment line keeps the "line start"
// state, so the # right below it still ends entry 0.
TEST_F(MacroTest, HeaderEntriesEndAtTheNextSeparatorAndDropComments) {
  world.log().lists.headers = EntryOrder{2, {0, 1}};
  const std::string file =
      "before the first separator\r\n#\r\nfirst %num%\r\n; a comment\r\n#second's line\r\n"
      "second\r\n#\r\nafter\r\n";
  EXPECT_EQ(Expand(kMessage, MacroPart::kHeader, file), "first 1230\n");
  EXPECT_EQ(Expand(kMessage, MacroPart::kHeader, file), "second\n");
  EXPECT_EQ(Expand(kMessage, MacroPart::kHeader, file), "first 1230\n");
}

// An empty list picks -1, and the first separator found then makes the expansion return with
// nothing written. Without a separator that point isn't reached, so the program ends even though
// the list is empty.
TEST_F(MacroTest, AnEmptyListWritesNothingAndAFileWithoutSeparatorsEndsTheProgram) {
  world.log().lists.headers = EntryOrder{};
  EXPECT_EQ(Expand(kMessage, MacroPart::kHeader, "#\r\nonly after the last separator\r\n"), "");
  EXPECT_EXIT(
      {
        world.console().Key('x').Key('x');
        Expand(kMessage, MacroPart::kHeader, "no separator at all\r\n");
      },
      ::testing::ExitedWithCode(255), "");
  // Entry 1 needs two separators and the file has one, so the search runs off the end of the file.
  world.log().lists.headers = EntryOrder{2, {0, 1}};
  world.write_state().positions.header_pos = 1;
  EXPECT_EXIT(
      {
        world.console().Key('x').Key('x');
        Expand(kMessage, MacroPart::kHeader, "#\r\nthe only entry, 0\r\n");
      },
      ::testing::ExitedWithCode(255), "");
}

// The first %num% is already in the output when the second name meets the end of the text. That
// name is dropped, though it spells a known variable, and the output before it stays.
TEST_F(MacroTest, TemplateEndingInsideANameKeepsWhatWasWritten) {
  world.console().Then([&] {
    EXPECT_NE(world.screen().Row(12).find(
                  testing::U8(u8"マクロコマンドがただしく「%」で囲まれていませんので")),
              std::string::npos);
  });
  world.console().Key('x');
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, "kept %num% then %num"), "kept 1230 then ");
}

// Both lines are longer than one limited read of 81. The rest of the line has to be skipped, or
// the comment's tail would be expanded as text and the separator's tail would become part of the
// second entry.
TEST_F(MacroTest, LongCommentAndSeparatorLinesAreWholeLines) {
  EXPECT_EQ(
      Expand(kMessage, MacroPart::kTemplate, ";" + std::string(200, 'c') + " %num%\r\nkept\r\n"),
      "kept\n");
  world.log().lists.headers = EntryOrder{2, {0, 1}};
  world.write_state().positions.header_pos = 1;
  const std::string file = "#\r\nfirst\r\n#" + std::string(100, 's') + "\r\nsecond\r\n#\r\n";
  EXPECT_EQ(Expand(kMessage, MacroPart::kHeader, file), "second\n");
}

// The unknown name prints one %, and copying goes on after its closing %, so only b follows.
TEST_F(MacroTest, LongNamesAreReadToTheirEnd) {
  const std::string name(5000, 'n');
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, "a%" + name + "%b"), "a%b");
}

// The range is upper - head_random + 1: for rand6 with a head of 1 it is 6, giving 1 to 6. Below 2
// the lower bound itself is printed, as with a bare rand (upper 0) or rand-5. For rand99999 the
// range of 100000 is cut to kRandomMax.
TEST_F(MacroTest, RandStaysWithinItsBounds) {
  struct RandCase {
    int head_random;
    std::string name;
    int low, high;
  };
  const RandCase cases[] = {
      {1, "rand6", 1, 6},  {0, "rand6", 0, 6},  {1, "rand", 1, 1},          {0, "rand", 0, 0},
      {1, "RAND 3", 1, 3}, {1, "rand-5", 1, 1}, {0, "rand99999", 0, 32766},
  };
  for (const RandCase& c : cases) {
    world.settings().head_random = c.head_random;
    std::string many;
    for (int i = 0; i < 300; ++i) many += "%" + c.name + "% ";
    std::istringstream values(Expand(kMessage, MacroPart::kTemplate, many));
    std::set<int> seen;
    // Reading stops at the first text that isn't a number, so a total of 300 shows that each macro
    // printed one.
    int read = 0;
    for (int value = 0; values >> value; ++read) {
      EXPECT_GE(value, c.low) << c.name;
      EXPECT_LE(value, c.high) << c.name;
      seen.insert(value);
    }
    EXPECT_EQ(read, 300) << c.name;
    // Only the small ranges can be expected to show every value in 300 draws; the capped one has
    // far more values than that.
    if (c.high - c.low < 10) {
      EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1) << c.name;
    }
  }
}

// The time is compared as hour * 100 + minute, so 21:05 is 2105, and the weekday as 1 to 7, so
// Saturday is 7. Two rows fit at first and the earlier one wins. On Sunday the day 7 row drops out
// and the day 0 row, good for any day, is used. At 11:05 no row fits and nothing is written.
TEST_F(MacroTest, TimeMessageOfThePresentTime) {
  Settings& s = world.settings();
  s.time_mes = {
      {0, 500, 1059, "おはよう"}, {7, 2100, 2359, "土曜の夜"}, {0, 1800, 2359, "こんばんは"}};
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, "%tm%"), "土曜の夜");
  world.write_state().clock = [] {
    LocalTime t = testing::FixedTime();
    t.weekday = 0;
    return t;
  };
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, "%tm%"), "こんばんは");
  world.write_state().clock = [] {
    LocalTime t = testing::FixedTime();
    t.hour = 11;
    return t;
  };
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, "[%tm%]"), "[]");
}

// The level is hits / level_cnt + 1 in whole numbers: 4 / 2 + 1 = 3, then 3 / 2 + 1 = 2 once the ＞
// line is left out. A level_cnt of 0 gives 1 without dividing. In body text both variables print
// nothing, so only the blank between them remains.
TEST_F(MacroTest, KeywordLevelCountsUnquotedLinesWithTheHitCountFile) {
  world.WriteFile(HostFromSjis(kHitCountFileName), "ねこ\r\n");
  world.AddKeywords({"いぬ"});
  const std::string counts = "%you_cnt% %you_level%";
  // ねこがいます, ＞ねこの話, ねこねこ: four hits with no quote mark configured.
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, counts), "4 3");
  world.settings().inyou[0] = "＞";
  world.settings().quote_count = 1;
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, counts), "3 2");
  world.settings().level_cnt = 0;
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, counts), "3 1");
  EXPECT_EQ(Expand(kMessage, MacroPart::kBody, "[" + counts + "]"), "[ ]");
  // The highlighting's table is the one it was.
  ASSERT_EQ(world.display().keywords().count(), 1u);
  EXPECT_EQ(world.display().keywords()[0], "いぬ");
}

// The hit-count file is read once for a piece: each stage of it prints the
// same count, even when the file went in between; the next piece counts anew.
TEST_F(MacroTest, KeywordHitsAreCountedOnceForAPiece) {
  const std::string hit_count_file = HostFromSjis(kHitCountFileName);
  world.WriteFile(hit_count_file, "ねこ\r\n");
  // います occurs once in the entry, against four for ねこ, so the result tells which keyword table was
  // used.
  world.AddKeywords({"います"});
  world.log().lists.headers = EntryOrder{1, {0}};
  Stand(kMessage);
  const MacroFields piece = Fields();
  world.console().ClearWritten();
  EXPECT_EQ(Expand(piece, MacroPart::kHeader, "#\r\n%you_cnt%\r\n"), "4\n");
  EXPECT_EQ(world.console().written(), "");  // reading the hit-count file draws nothing
  std::remove(world.Path(hit_count_file).c_str());
  world.console().ClearWritten();
  // The copy shares the hits pointer with the piece, so it finds the count already made although
  // the file is gone.
  MacroFields signed_piece = piece;
  signed_piece.id = "A09999";
  EXPECT_EQ(Expand(signed_piece, MacroPart::kTemplate, "%you_cnt% %you_level%"), "4 3");
  EXPECT_EQ(world.console().written(), "");  // neither a box nor the title bar
  world.console().Key('x');                  // the missing file's box
  // New fields have no count yet, so the missing file is looked for and the keywords in use take
  // over, giving 1.
  EXPECT_EQ(Expand(Fields(), MacroPart::kTemplate, "%you_cnt%"), "1");
}

// An expansion prints the piece's fields: it reads no index record, leaves
// the log where it stands and the entry as it was read.
TEST_F(MacroTest, AnExpansionPrintsItsFieldsAndTouchesNeitherTheLogNorTheHeader) {
  world.log().lists.headers = EntryOrder{1, {0}};
  Stand(kMessage);
  // Building the fields reads the entry's body from the log, so it has to come before the Seek
  // whose position is checked below.
  MacroFields piece = Fields();
  piece.sec = 40;
  piece.id = "Z00000";
  world.log().current_entry = kMail;  // the index now names an entry of another kind
  const EntryHeader before = h();
  world.log().log->Seek(5);
  EXPECT_EQ(Expand(piece, MacroPart::kHeader, "#\r\n%sec% %num% %id% %handle% %title%\r\n"),
            "M40 1230 Z00000 ねこまた こんにちは\n");
  EXPECT_EQ(world.log().log->Tell(), 5);
  // The tuple holds references, so the comparison looks at the header as it is now against the
  // copy taken before the expansion.
  auto fields = [](const EntryHeader& e) {
    return std::tie(e.sec, e.num, e.id, e.handle, e.title, e.keisyo, e.brd_name);
  };
  EXPECT_EQ(fields(h()), fields(before));
}

// The file is read at each %mes%, so the second expansion notices that it has been removed and
// ends the program.
TEST_F(MacroTest, MesInsertsTheMessageFileEachTime) {
  world.WriteFile("vopetxt2.tmp", "line one\r\nline two\r\n");
  EXPECT_EQ(Expand(kMessage, MacroPart::kTemplate, "[%mes%][%mes%]"),
            "[line one\nline two\n][line one\nline two\n]");
  std::remove(world.Path("vopetxt2.tmp").c_str());
  EXPECT_EXIT(
      {
        world.console().Key('x').Key('x');
        Expand(kMessage, MacroPart::kTemplate, "%mes%");
      },
      ::testing::ExitedWithCode(255), "");
}

// is_random packs two settings: its remainder by 2 is the shuffle flag and its half the paired
// flag, so 2 means paired without shuffling.
struct PickCase {
  int is_random;
  int headers, footers;
  std::vector<std::pair<int, int>> pieces;  // header, footer of each piece in turn
};

// Alone, lists of 3 and 2 wrap separately, so the third piece gets header 2 with footer 0. Paired,
// the shorter list sets the index for both, whichever side it is on, and the third piece gets 0
// and 0.
TEST_F(MacroTest, HeaderAndFooterPicks) {
  const PickCase cases[] = {
      {0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {0, 0}}}, {0, 3, 2, {{0, 0}, {1, 1}, {2, 0}, {0, 1}}},
      {2, 3, 2, {{0, 0}, {1, 1}, {0, 0}, {1, 1}}}, {2, 2, 3, {{0, 0}, {1, 1}, {0, 0}}},
      {1, 1, 1, {{0, 0}, {0, 0}, {0, 0}}},
  };
  for (const PickCase& c : cases) {
    world.settings().shuffle_flag = c.is_random % 2;
    world.settings().paired_flag = c.is_random / 2;
    // Positions outlast a case, so without this reset the next one would start in the middle of
    // its lists.
    world.write_state().positions = {};
    HeaderFooterLists& lists = world.log().lists;
    lists.headers = EntryOrder{c.headers, {0, 1, 2}};
    lists.footers = EntryOrder{c.footers, {0, 1, 2}};
    for (const auto& [header, footer] : c.pieces) {
      EXPECT_EQ(PickHeaderFooter(run, MacroPart::kHeader), header) << c.is_random;
      EXPECT_EQ(PickHeaderFooter(run, MacroPart::kFooter), footer) << c.is_random;
    }
  }
}

// Paired lists of equal size take their index from the footer list, whose
// shuffled order differs from the header list's.
TEST_F(MacroTest, PairedListsOfEqualSizeFollowTheFooterOrder) {
  world.settings().paired_flag = 1;
  world.settings().shuffle_flag = 1;
  world.log().lists.headers = EntryOrder{3, {2, 0, 1}};
  world.log().lists.footers = EntryOrder{3, {1, 2, 0}};
  // The loop stops after one cycle because the third footer pick wraps the list and shuffles it,
  // after which the order is no longer the one set here.
  for (int expected : {1, 2, 0}) {
    EXPECT_EQ(PickHeaderFooter(run, MacroPart::kHeader), expected);
    EXPECT_EQ(PickHeaderFooter(run, MacroPart::kFooter), expected);
  }
  EXPECT_EQ(world.write_state().positions.header_pos, 0);  // the header list never moved
}

// The footer pick returns 0 and moves on to 1. The header pick then reads 1 without moving, so the
// next footer gets the same entry.
TEST_F(MacroTest, FootersAloneStillMoveThePairedList) {
  world.settings().paired_flag = 1;
  world.log().lists.headers = EntryOrder{3, {0, 1, 2}};
  world.log().lists.footers = EntryOrder{3, {0, 1, 2}};
  EXPECT_EQ(PickHeaderFooter(run, MacroPart::kFooter), 0);
  EXPECT_EQ(PickHeaderFooter(run, MacroPart::kHeader), 1);
  EXPECT_EQ(PickHeaderFooter(run, MacroPart::kFooter), 1);
}

TEST_F(MacroTest, AShuffledCycleNeverStartsWithTheEntryThatEndedTheLast) {
  world.settings().shuffle_flag = 1;
  world.random().Seed(5);
  EntryOrder& footers = world.log().lists.footers;
  footers = EntryOrder{4, {0, 1, 2, 3}};
  // Picking shuffles only when the position wraps, so the first cycle needs its own shuffle.
  ShuffleOrder(footers, world.random());
  // No entry is -1, so the first cycle has nothing to clash with.
  int previous = -1;
  for (int cycle = 0; cycle < 50; ++cycle) {
    std::set<int> seen;
    for (int i = 0; i < 4; ++i) {
      const int entry = PickHeaderFooter(run, MacroPart::kFooter);
      if (i == 0) {
        EXPECT_NE(entry, previous) << cycle;
      }
      seen.insert(entry);
      previous = entry;
    }
    EXPECT_EQ(seen.size(), 4u) << cycle;  // every entry once a cycle
  }
}

// Position 5 is outside a list of two, so it is set to 0 before the order is read. An empty list
// returns -1 ahead of that step.
TEST_F(MacroTest, APositionBeyondASmallerListStartsAgain) {
  world.write_state().positions.footer_pos = 5;
  world.log().lists.footers = EntryOrder{2, {0, 1}};
  EXPECT_EQ(PickHeaderFooter(run, MacroPart::kFooter), 0);
  EXPECT_EQ(PickHeaderFooter(run, MacroPart::kFooter), 1);
  world.log().lists.footers = EntryOrder{};
  EXPECT_EQ(PickHeaderFooter(run, MacroPart::kFooter), -1);
}

}  // namespace
}  // namespace vope
