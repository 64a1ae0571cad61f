#include "chooser/file_chooser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include <filesystem>

#include "base/text_utils.h"
#include "platform/charset.h"
#include "platform/instance_lock.h"
#include "support/config/session_world.h"

namespace vope {
namespace {

using testing::SessionWorld;
using testing::U8;

// The chooser makes its directory current; each test gets its own back.
class KeepWorkingDirectory {
 public:
  KeepWorkingDirectory() : kept_(std::filesystem::current_path()) {}
  ~KeepWorkingDirectory() { std::filesystem::current_path(kept_); }

 private:
  std::filesystem::path kept_;
};

// A name that Shift-JIS cannot write (U+00E9), as the host has it.
const std::string kCafe = U8(u8"café.log");

class ChooserTest : public ::testing::Test {
 protected:
  explicit ChooserTest(int rows = 25) : world(rows) {
    std::filesystem::create_directory(world.Path("logs"));
    chooser.logdir = world.Path("logs/");
    chooser.masks = {"*.log"};
  }
  // The directories d1 to dn and the files f000.log on.
  void MakeTree(int directories, int files) {
    for (int i = 1; i <= directories; ++i) MakeDirectory("d" + std::to_string(i));
    for (int i = 0; i < files; ++i) MakeFile(Format("f%03d.log", i));
  }
  void MakeDirectory(const std::string& name) {
    std::filesystem::create_directory(world.Path("logs/" + name));
  }
  void MakeFile(const std::string& name, std::string_view bytes = "x") {
    world.WriteFile("logs/" + name, bytes);
  }
  bool InLogs(const std::string& name) { return world.Exists("logs/" + name); }
  static int Row(int place) { return place / 5 + 4; }
  static int Column(int place) { return place % 5 * 15 + 3; }
  // The 13 columns of the cell at the place of the page shown, as UTF-8.
  std::string Cell(int place) { return world.screen().Text(Row(place), Column(place), 13); }
  bool Marked(int place) { return world.screen().Attributes(Row(place), Column(place)).underline; }
  std::string Shows(int row) { return world.screen().Row(row); }
  std::string LogsShown() { return std::filesystem::canonical(world.Path("logs")).string() + "/"; }
  int Browse() { return BrowseLogDir(world.session(), world.display(), chooser); }
  // Nothing was written since the last check: the command had no effect.
  void ExpectNothingDrawn(std::string_view key) {
    world.console().Then([this] { world.console().ClearWritten(); });
    world.console().Keys(key).Then([this, key] { EXPECT_EQ(world.console().writes(), 0) << key; });
  }
  // The same for a key as a terminal sends it.
  void ExpectNothingDrawnSent(std::string_view bytes) {
    world.console().Then([this] { world.console().ClearWritten(); });
    world.console().Sent(bytes).Then([this] { EXPECT_EQ(world.console().writes(), 0); });
  }
  static std::string FileCell(int n) { return Format("f%03d    .log ", n); }

  KeepWorkingDirectory keep;
  SessionWorld world;
  FileChooser chooser;
};

TEST_F(ChooserTest, SevenDirectoriesAndOneHundredTwentyFilesTakeTwoPages) {
  MakeTree(5, 120);  // with "." and "..": 127 entries
  world.console().Then([&] {
    EXPECT_EQ(Shows(1), std::string(30, ' ') + "File Mask : [ *.LOG ]");
    EXPECT_NE(Shows(2).find("Now Dir : [ " + LogsShown() + " ]"), std::string::npos);
    EXPECT_TRUE(world.screen().Attributes(3, 0).underline);
    EXPECT_EQ(Cell(0), "        ./   ");
    EXPECT_EQ(Cell(1), "        ../  ");
    EXPECT_EQ(Cell(2), "d1      /    ");
    EXPECT_EQ(Cell(7), FileCell(0));
    EXPECT_EQ(Cell(99), FileCell(92));         // entry 100 on row 23
    EXPECT_EQ(Shows(24).substr(0, 3), "./ ");  // the status line, of page 1 of 2
    EXPECT_EQ(Shows(24).substr(Shows(24).size() - 5), "  1/2");
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Marked(1));
  });
  ExpectNothingDrawn("8");  // Up on the first page's first row
  world.console().Keys("66").Then([&] {
    EXPECT_TRUE(Marked(2));
    EXPECT_FALSE(Marked(0));
  });
  for (int i = 0; i < 19; ++i) world.console().Key('2');
  world.console().Then([&] {
    EXPECT_TRUE(Marked(97));
    EXPECT_FALSE(Marked(92));
  });
  world.console().Key('2').Then([&] {  // the last row: page 2, same column, first row
    EXPECT_EQ(Cell(0), FileCell(93));
    EXPECT_EQ(Cell(2), FileCell(95));
    EXPECT_TRUE(Marked(2));
    EXPECT_EQ(Cell(26), FileCell(119));
    EXPECT_EQ(Shows(10), "");
  });
  world.console().Keys("2222").Then([&] { EXPECT_TRUE(Marked(22)); });
  ExpectNothingDrawn("2");  // no entry below
  world.console().Keys("8888").Then([&] { EXPECT_TRUE(Marked(2)); });
  world.console().Key('8').Then([&] {  // the first row: page 1, same column, last row
    EXPECT_EQ(Cell(0), "        ./   ");
    EXPECT_TRUE(Marked(97));
    EXPECT_EQ(Cell(97), FileCell(90));
  });
  world.console().Key('\r');
  EXPECT_EQ(Browse(), 98);
  EXPECT_EQ(chooser.chooser_top, 0);
  EXPECT_EQ(chooser.chooser_pos, 97);
}

TEST_F(ChooserTest, RightAndLeftGoAcrossPagesAndStopAtTheListsEnds) {
  MakeTree(5, 120);
  ExpectNothingDrawn("4");  // Left on the first entry
  // Right runs on from a row's end to the next row, so 99 keys reach place 99.
  world.console().Keys(std::string(99, '6')).Then([&] { EXPECT_TRUE(Marked(99)); });
  world.console().Key('6').Then([&] {  // behind the page's last place: the next page's first
    EXPECT_EQ(Cell(0), FileCell(93));
    EXPECT_TRUE(Marked(0));
  });
  world.console().Key('4').Then([&] {  // before the page's first place: the previous page's last
    EXPECT_EQ(Cell(0), "        ./   ");
    EXPECT_TRUE(Marked(99));
  });
  // One key crosses to page 2 and 26 more reach its last entry.
  world.console().Keys(std::string(27, '6')).Then([&] {
    EXPECT_EQ(Cell(26), FileCell(119));
    EXPECT_TRUE(Marked(26));
  });
  ExpectNothingDrawn("6");  // Right on the last entry
  world.console().Key(' ');
  EXPECT_EQ(Browse(), 127);
  EXPECT_EQ(chooser.chooser_top, 100);
}

class ChooserAt30Rows : public ChooserTest {
 protected:
  // The screen gets 30 rows and max_line the same value, applied before the test body starts, so a
  // page has 25 body rows of five.
  ChooserAt30Rows() : ChooserTest(30) {
    world.settings().max_line = 30;
    world.ApplySettings();
  }
};

TEST_F(ChooserAt30Rows, APageHolds125EntriesOnRows4To28) {
  MakeTree(5, 120);
  world.console().Then([&] {
    EXPECT_EQ(Row(124), 28);
    EXPECT_EQ(Cell(124), FileCell(117));
    EXPECT_EQ(Shows(29).substr(Shows(29).size() - 5), "  1/2");  // the status line
  });
  for (int i = 0; i < 24; ++i) world.console().Key('2');
  world.console().Then([&] { EXPECT_TRUE(Marked(120)); });
  world.console().Key('2').Then([&] {
    EXPECT_EQ(Cell(0), FileCell(118));
    EXPECT_EQ(Cell(1), FileCell(119));
    EXPECT_EQ(Shows(5), "");
    EXPECT_TRUE(Marked(0));
  });
  world.console().Key('\r');
  EXPECT_EQ(Browse(), 126);
}

TEST_F(ChooserTest, DirectoriesAreEnteredFromTheirFirstEntryAndTheCursorKeptBetweenVisits) {
  MakeDirectory("sub");
  world.WriteFile("logs/sub/inner.log", "x");
  MakeFile("a.log");
  MakeFile("b.log");
  world.console().Keys("66\r").Then([&] {
    EXPECT_NE(Shows(2).find(LogsShown() + "sub/ ]"), std::string::npos) << Shows(2);
    EXPECT_EQ(Cell(2), "inner   .log ");
    EXPECT_TRUE(Marked(0));
  });
  world.console().Key('\r').Then([&] {  // "." lists the same directory again
    EXPECT_NE(Shows(2).find(LogsShown() + "sub/ ]"), std::string::npos);
    EXPECT_TRUE(Marked(0));
  });
  world.console().Keys("6\r").Then([&] {  // ".." from the first entry
    EXPECT_NE(Shows(2).find("[ " + LogsShown() + " ]"), std::string::npos) << Shows(2);
    EXPECT_EQ(Cell(2), "sub     /    ");
    EXPECT_TRUE(Marked(0));
  });
  world.console().Keys("6666\r");
  OpenLog log;
  ASSERT_TRUE(ChooseLog(world.session(), world.display(), chooser, log));
  EXPECT_EQ(log.log_base_name, "b.log");
  EXPECT_EQ(log.log_path, std::filesystem::canonical(world.Path("logs")).string() + "/b.log");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(world.Path("logs")));

  world.console().Then([&] {  // the same listing: the same entry
    EXPECT_TRUE(Marked(4));
    EXPECT_EQ(Cell(4), "b       .log ");
  });
  world.console().Keys("qy");
  EXPECT_EQ(Browse(), kNoChoice);

  std::filesystem::remove(world.Path("logs/b.log"));
  world.console().Then([&] {  // the cursor behind the end: on the last entry
    EXPECT_TRUE(Marked(3));
    EXPECT_EQ(Cell(3), "a       .log ");
    EXPECT_EQ(Cell(4), "             ");
  });
  world.console().Key('\x1b').Key('y');
  EXPECT_EQ(Browse(), kNoChoice);
}

TEST_F(ChooserTest, MasksListTheirFilesInTurnAndAnEmptyTextGivesLog) {
  MakeDirectory("sub");
  for (const char* f : {"a.log", "b.txt", "C.TXT", "d.doc"}) MakeFile(f);
  // Moves off the first entry, so that the reset after new masks can be seen.
  world.console().Keys("666").Then([&] { EXPECT_TRUE(Marked(3)); });
  world.console().Key('m').Then([&] {
    EXPECT_NE(Shows(11).find(U8(u8"ファイルマスクを入力して下さい")), std::string::npos);
    EXPECT_NE(Shows(12).find(U8(u8"複数指定する場合は｢,｣で区切って下さい（４つまで）")),
              std::string::npos);
  });
  world.console().Keys("*.log,*.txt\r").Then([&] {
    EXPECT_EQ(Shows(1), std::string(26, ' ') + "File Mask : [ *.LOG, *.TXT ]");
    EXPECT_EQ(Cell(2), "sub     /    ");
    // The order is by mask first, then by name with capitals before small letters. C.TXT shows
    // that matching ignores case; d.doc matches neither mask.
    EXPECT_EQ(Cell(3), "a       .log ");
    EXPECT_EQ(Cell(4), "C       .TXT ");
    EXPECT_EQ(Cell(5), "b       .txt ");
    EXPECT_TRUE(Marked(0));
  });
  world.console().Keys("m*.doc\x1b").Then([&] {  // ESC keeps the masks
    EXPECT_EQ(Shows(1), std::string(26, ' ') + "File Mask : [ *.LOG, *.TXT ]");
    EXPECT_EQ(Cell(5), "b       .txt ");
  });
  // An empty text does not leave the list without masks: *.log comes back.
  world.console().Keys("m\r").Then([&] {
    EXPECT_EQ(Shows(1), std::string(30, ' ') + "File Mask : [ *.LOG ]");
    EXPECT_EQ(Cell(3), "a       .log ");
    EXPECT_EQ(Cell(4), "             ");
  });
  world.console().Keys("m*.xyz\r").Then([&] {  // a mask that matches nothing: the directories
    EXPECT_EQ(Cell(2), "sub     /    ");
    EXPECT_EQ(Cell(3), "             ");
  });
  world.console().Keys("qy");
  EXPECT_EQ(Browse(), kNoChoice);
  // The mask stays as typed; only the header shows it in capitals.
  EXPECT_EQ(chooser.masks, std::vector<std::string>{"*.xyz"});
}

TEST_F(ChooserTest, DeleteAsksAndRemovesFilesButNeverADirectory) {
  MakeDirectory("sub");
  MakeFile("a.log");
  MakeFile("b.log");
  world.console().Keys("6666d").Then([&] {
    EXPECT_NE(Shows(11).find(U8(u8"b.log を削除しますか？")), std::string::npos) << Shows(11);
  });
  world.console().Key('n').Then([&] {
    EXPECT_TRUE(InLogs("b.log"));
    EXPECT_TRUE(Marked(4));
    EXPECT_EQ(Shows(11).find(U8(u8"削除しますか")), std::string::npos);
  });
  world.console().Keys("dy").Then([&] {  // the last entry gone: the cursor on the new last
    EXPECT_FALSE(InLogs("b.log"));
    EXPECT_EQ(Cell(4), "             ");
    EXPECT_TRUE(Marked(3));
  });
  // Left goes to sub; the question is answered with yes here too, and the directory still stays.
  world.console().Keys("4dy").Then([&] {
    EXPECT_TRUE(std::filesystem::is_directory(world.Path("logs/sub")));
    EXPECT_TRUE(Marked(2));
  });
  world.console().Keys("qy");
  EXPECT_EQ(Browse(), kNoChoice);
  EXPECT_TRUE(InLogs("a.log"));
}

TEST_F(ChooserTest, ADeleteThatEmptiesTheLastPageShowsThePageBefore) {
  MakeTree(0, 99);  // with "." and "..": 101 entries, the last alone on page 2
  // 100 steps right reach index 100, which is f098 at place 0 of page 2.
  world.console().Keys(std::string(100, '6')).Then([&] {
    EXPECT_EQ(Cell(0), FileCell(98));
    EXPECT_TRUE(Marked(0));
  });
  // 100 entries are left, so the last index is 99: top becomes 0 and the place 99.
  world.console().Keys("dy").Then([&] {
    EXPECT_FALSE(InLogs("f098.log"));
    EXPECT_EQ(Cell(0), "        ./   ");
    EXPECT_EQ(Cell(99), FileCell(97));
    EXPECT_TRUE(Marked(99));
  });
  world.console().Key('\r');
  EXPECT_EQ(Browse(), 100);
  EXPECT_EQ(chooser.chooser_top, 0);
  EXPECT_EQ(chooser.chooser_pos, 99);
}

// E hands the file, by its own name, to the app's edit; a directory is no file.
TEST_F(ChooserTest, EditIsForTheFileUnderTheCursorByItsHostName) {
  MakeDirectory("sub");
  MakeFile(kCafe, "as it is");
  std::vector<std::string> edited;
  chooser.edit_file = [&](const std::string& path) {
    edited.push_back(HostFromSjis(path));
    MakeFile("new.log");
  };
  world.console().Keys("66").Then([&] { world.console().ClearWritten(); });
  world.console().Key('e').Then([&] { EXPECT_EQ(world.console().writes(), 0); });
  world.console().Keys("6").Then([&] { EXPECT_EQ(Cell(3), "caf?    .log "); });
  world.console().Key('e').Then([&] {
    EXPECT_EQ(Cell(4), "new     .log ");  // listed anew
    EXPECT_TRUE(Marked(3));
  });
  world.console().Keys("qy");
  EXPECT_EQ(Browse(), kNoChoice);
  EXPECT_EQ(edited, std::vector<std::string>{LogsShown() + kCafe});
}

// D never deletes an up file that another run holds.
TEST_F(ChooserTest, DeleteLeavesAnUpFileAnotherRunHolds) {
  MakeFile("vope.up", "pieces");
  FileLock other;
  ASSERT_EQ(other.Take(world.Path("logs/vope.up.lck")), LockResult::kTaken);
  chooser.masks = {"*.up"};
  world.console().Keys("66dy").Then([&] {
    EXPECT_NE(world.screen().Row(12).find(U8(u8"vope.up は他のＶＯＰＥが使用中です。")),
              std::string::npos);
  });
  world.console().Keys("x").Then([&] {
    EXPECT_EQ(Cell(2), "vope    .up  ");
    other.Release();
  });
  world.console().Keys("dy").Then([&] { EXPECT_EQ(Cell(2), "             "); });
  world.console().Keys("qy");
  EXPECT_EQ(Browse(), kNoChoice);
  EXPECT_FALSE(world.Exists("logs/vope.up"));
}

// U hands the review of the up file to the app: for the log under the
// cursor, or for no log on a directory; the listing shows what it made.
TEST_F(ChooserTest, UpFileReviewIsForTheLogUnderTheCursor) {
  MakeDirectory("sub");
  MakeFile("atl0713.log");
  std::vector<std::string> asked;
  chooser.review_up_file = [&](const std::string& dir, const std::string& log_name) {
    asked.push_back(dir + "|" + log_name);
    MakeFile("atl.bak");
  };
  world.console().Keys("666u").Then([&] { EXPECT_EQ(Cell(4), "atl     .bak "); });
  world.console().Keys("4u").Keys("qy");
  chooser.masks = {"*.log", "*.bak"};
  EXPECT_EQ(Browse(), kNoChoice);
  const std::string dir = LogsShown();
  EXPECT_EQ(asked, (std::vector<std::string>{dir + "|atl0713.log", dir + "|"}));
}

TEST_F(ChooserTest, QuitAndEscapeAskFirst) {
  MakeFile("a.log");
  // Each round queues its script and runs it before the loop goes on, since the checks hold key by
  // reference.
  for (const char* key : {"q", "\x1b"}) {
    world.console().Keys("6").Keys(key).Then([&] {
      EXPECT_NE(Shows(11).find(U8(u8"終了してよろしいですか？")), std::string::npos) << key;
    });
    world.console().Key('n').Then([&] {  // no: the chooser as it was
      EXPECT_EQ(Shows(11).find(U8(u8"終了")), std::string::npos);
      EXPECT_EQ(Cell(2), "a       .log ");
      EXPECT_TRUE(Marked(1));
    });
    world.console().Keys(key).Key('y');
    EXPECT_EQ(Browse(), kNoChoice) << key;
    // The cursor outlives the visit; without the reset the second round's Right would lead to
    // place 2 and not 1.
    chooser.chooser_pos = 0;
  }
}

TEST_F(ChooserTest, TheDrivePromptChangesNothingWithoutDrives) {
  MakeFile("a.log");
  world.console().Keys("66");
  // In turn: ESC and # name no drive, 1 and c name A and C but cannot be selected here, and the
  // last is an extended key. Its length is given because the string starts with a zero byte.
  const std::vector<std::string> answers = {"\x1b", "#", "1", "c", std::string("\0\x48", 2)};
  for (const std::string& keys : answers) {
    world.console().Key('l').Then([&] {
      EXPECT_NE(Shows(11).find(U8(u8"ドライブ名を入れて下さい")), std::string::npos);
      EXPECT_EQ(world.screen().Text(13, 38, 5), "[ / ]");  // the first byte of logdir
    });
    world.console().Keys(keys).Then([&] {  // the key was read; the same listing
      EXPECT_EQ(Shows(11).find(U8(u8"ドライブ名")), std::string::npos);
      EXPECT_EQ(Cell(2), "a       .log ");
      EXPECT_TRUE(Marked(2));
    });
  }
  const std::string logdir = std::filesystem::canonical(world.Path("logs")).string() + "/";
  world.console().Key('\r');
  EXPECT_EQ(Browse(), 3);
  EXPECT_EQ(chooser.logdir, logdir);
}

TEST_F(ChooserTest, HelpAndCreditsRedrawTheChooser) {
  MakeFile("a.log");
  // Help is read from the program directory, which here is the world's own root.
  world.WriteFile("vopehelp.txt", "help text\r\n");
  world.console().Keys("66h").Then(
      [&] { EXPECT_NE(Shows(1).find("help text"), std::string::npos); });
  // This ESC closes the help; the chooser does not get it, so no quit question follows.
  world.console().Key('\x1b').Then([&] { EXPECT_TRUE(Marked(2)); });
  world.console().Key('a').Then([&] {
    EXPECT_NE(Shows(13).find(U8(u8"じぶん さん ご利用ありがとうございます。")), std::string::npos);
  });
  world.console().Key('x').Then([&] { EXPECT_EQ(Cell(2), "a       .log "); });
  world.console().Keys("qy");
  EXPECT_EQ(Browse(), kNoChoice);
}

// A change of the terminal's size draws the chooser again, and only its rows.
TEST_F(ChooserTest, TheChooserIsDrawnAgainWhenTheTerminalsSizeChanged) {
  MakeFile("a.log");
  for (bool status_line : {false, true}) {
    world.ChangeOptions([&](ScreenOptions& o) { o.status_line = status_line; });
    world.console().Then([&] { world.Garble(); }).Key(kResizedKey).Then([&] {
      EXPECT_NE(Shows(2).find("Now Dir"), std::string::npos);
      // The row below the body is not the chooser's, but for its status line.
      if (status_line) {
        EXPECT_EQ(Shows(24).substr(0, 3), "./ ");
      } else {
        EXPECT_EQ(Shows(24), std::string(80, '#'));
      }
    });
    world.console().Key('q').Key('y');
    OpenLog log;
    EXPECT_FALSE(ChooseLog(world.session(), world.display(), chooser, log));
  }
}

// The highlighted file stays highlighted, on its page, through a change of
// size and a wait for room.
TEST_F(ChooserTest, AChangeOfSizeKeepsTheHighlightedFile) {
  MakeTree(0, 150);
  world.console().Sent("\x1b[6~\x1b[C\x1b[C");  // entry 103: f100.log on page 2
  auto expect_on_f100 = [&] {
    world.console().Then([&] {
      EXPECT_EQ(chooser.chooser_top, 100);
      EXPECT_EQ(Cell(2), FileCell(100));
      EXPECT_TRUE(Marked(2));
      EXPECT_FALSE(Marked(0));
      EXPECT_EQ(Shows(24).substr(0, 9), "f100.log ");
    });
  };
  expect_on_f100();
  world.console().Then([&] { world.Garble(); }).Key(kResizedKey);
  expect_on_f100();
  world.console().Then([&] { world.console().SetSize(60, 25); }).Key(kResizedKey);
  world.console().Then([&] { world.console().SetSize(80, 25); }).Key(kResizedKey);
  expect_on_f100();
  world.console().Key('\r');
  EXPECT_EQ(Browse(), 103);
}

TEST_F(ChooserTest, LongAndUtf8NamesStayInTheirCellsAndOpenByTheirHostNames) {
  MakeFile("averylongname.log", "long");
  MakeFile(U8(u8"日本語のファイル名.log"), "japanese");
  MakeFile(kCafe, "accent");
  MakeFile("z.log");
  world.console().Then([&] {
    EXPECT_EQ(Cell(2), "averylo~.log ");
    EXPECT_EQ(Cell(3), "caf?    .log ");
    EXPECT_EQ(Cell(4), "z       .log ");
    EXPECT_EQ(Cell(5), U8(u8"日本語~ .log "));  // in the byte order of the host's names
  });
  world.console().Keys("666\r");
  OpenLog log;
  ASSERT_TRUE(ChooseLog(world.session(), world.display(), chooser, log));
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(log.log_path, bytes));
  EXPECT_EQ(bytes, "accent");
  EXPECT_EQ(HostFromSjis(log.log_base_name), kCafe);
}

TEST(ChooserCell, NamesInThe83LayoutShortenedToFit) {
  struct Case {
    std::string name;  // as shown, Shift-JIS
    bool directory;
    std::string cell;
  };
  // Lengths are in Shift-JIS bytes. The nine half-width kana take one byte each, so seven are
  // kept. In a.ログ the extension has 5 bytes, and cutting at 4 would split the second character, so
  // 3 remain; the base is marked although it fits.
  const Case cases[] = {
      {"ATL0713.LOG", false, "ATL0713 .LOG "},
      {"OLD", true, "OLD     /    "},
      {"..", true, "        ../  "},
      {"averylongname.log", false, "averylo~.log "},
      {"日本語のファイル名.log", false, "日本語~ .log "},  // not through a character
      {"ｱｲｳｴｵｶｷｸｹ.log", false, "ｱｲｳｴｵｶｷ~.log "},
      {"x.tar.gz", false, "x.tar   .gz  "},  // fits when split at its last dot
      {"notes.markdown", false, "notes~  .mar "},
      {"README_FIRST", false, "README_~     "},
      {"a.ログ", false, "a~      .ロ  "},
      {"longdirectory", true, "longdir~/    "},
  };
  for (const Case& c : cases) {
    const std::string cell = ChooserCellText({{c.name, c.name}, c.directory});
    EXPECT_EQ(cell, c.cell) << c.name;
    EXPECT_EQ(cell.size(), static_cast<size_t>(kChooserCellWidth)) << c.name;
  }
}

// Every entry is listed and reached page by page, however many there are.
TEST_F(ChooserTest, TheListingTakesEveryEntry) {
  MakeTree(0, 602);  // with "." and "..": 604 entries, the last on page 7
  // Each Down moves five entries, so 120 of them cross six pages of 100 and reach index 600, file
  // 598.
  for (int i = 0; i < 120; ++i) world.console().Key('2');
  world.console().Then([&] {
    EXPECT_EQ(Cell(0), FileCell(598));
    EXPECT_TRUE(Marked(0));
  });
  world.console().Keys("666").Then([&] {
    EXPECT_EQ(Cell(3), FileCell(601));
    EXPECT_TRUE(Marked(3));
    EXPECT_EQ(Cell(4), "             ");
  });
  ExpectNothingDrawn("6");
  world.console().Key('\r');
  EXPECT_EQ(Browse(), 604);
  EXPECT_EQ(chooser.list.size(), 604u);
}

// Page Down and Page Up move the cursor a page of entries, on its column;
// Home and End go to the first and the last entry, as terminals send them.
TEST_F(ChooserTest, PagingKeysMoveByPagesAndToTheEnds) {
  MakeTree(0, 602);  // with "." and "..": 604 entries, pages of 100
  for (const testing::PagingKeys& k : testing::kPagingKeys) {
    auto expect_on = [&](int entry) {
      world.console().Then([&, entry] {
        EXPECT_EQ(chooser.chooser_top + chooser.chooser_pos, entry) << k.terminal;
        EXPECT_EQ(chooser.chooser_top, entry / 100 * 100) << k.terminal;
        EXPECT_TRUE(Marked(entry % 100)) << k.terminal << " " << entry;
        EXPECT_EQ(Cell(entry % 100), FileCell(entry - 2)) << k.terminal;
      });
    };
    world.console().Sent("666");
    expect_on(3);
    world.console().Sent(k.page_down);
    expect_on(103);
    world.console().Sent(k.end);
    expect_on(603);
    world.console().Sent(k.page_up);
    expect_on(503);
    world.console().Sent("2").Sent(k.page_down);  // 508, and no page beyond: the last entry
    expect_on(603);
    ExpectNothingDrawnSent(k.page_down);
    ExpectNothingDrawnSent(k.end);
    world.console().Sent(k.home).Then([&] {
      EXPECT_EQ(chooser.chooser_top + chooser.chooser_pos, 0);
      EXPECT_TRUE(Marked(0));
    });
    ExpectNothingDrawnSent(k.page_up);
  }
  world.console().Keys("qy");
  EXPECT_EQ(Browse(), kNoChoice);
}

// The file's time set to the local time given.
void SetTime(const std::string& path, int year, int month, int day, int hour, int minute) {
  struct tm local = {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  const time_t t = mktime(&local);
  struct utimbuf times = {t, t};
  ASSERT_EQ(utime(path.c_str(), &times), 0);
}

// The last row tells the entry under the cursor by its whole name (the cells
// shorten neko-2026-08-01.log and its kin alike), its size and its time, and
// the page, at 25 and at 40 rows; with status_line = 0 it stays empty and the
// rows above it are the same.
TEST(ChooserStatusLine, TheWholeNameTheSizeTheTimeAndThePage) {
  for (int rows : {25, 40}) {
    std::vector<std::string> shown[2];
    for (bool status_line : {false, true}) {
      KeepWorkingDirectory keep;
      SessionWorld world(rows);
      world.UseScreen(rows, status_line);
      std::filesystem::create_directory(world.Path("logs"));
      for (int i = 0; i < 200; ++i) world.WriteFile(Format("logs/f%03d.log", i), "x");
      for (int day = 1; day <= 3; ++day) {
        const std::string name = Format("logs/neko-2026-08-0%d.log", day);
        world.WriteFile(name, std::string(static_cast<size_t>(day * 1234567), 'x'));
        SetTime(world.Path(name), 2026, 8, day, 21, 30);
      }
      std::filesystem::create_directory(world.Path("logs/sub"));
      SetTime(world.Path("logs/sub"), 2026, 7, 31, 9, 5);
      FileChooser chooser;
      chooser.logdir = world.Path("logs/");
      chooser.masks = {"*.log"};
      const int pages = rows == 25 ? 3 : 2;  // 206 entries, 100 or 175 a page
      auto expect_status = [&](std::string name, std::string places) {
        world.console().Then([&, name, places] {
          const std::string expected =
              status_line ? name + std::string(79 - name.size() - places.size(), ' ') + places : "";
          EXPECT_EQ(SjisFromUtf8(world.screen().Row(rows - 1)), expected) << rows;
          for (int r = 0; r < rows - 1; ++r) {
            if (r != 2) shown[status_line].push_back(world.screen().Row(r));  // not the directory
          }
        });
      };
      world.console().Sent("\x1b[C\x1b[C");
      expect_status("sub/", Format("ディレクトリ  2026-07-31 09:05  1/%d", pages));
      world.console().Sent("\x1b[F");
      expect_status("neko-2026-08-03.log",
                    Format("3,703,701バイト  2026-08-03 21:30  %d/%d", pages, pages));
      world.console().Sent("\x1b[D");
      expect_status("neko-2026-08-02.log",
                    Format("2,469,134バイト  2026-08-02 21:30  %d/%d", pages, pages));
      world.console().Sent("\x1b[D");
      expect_status("neko-2026-08-01.log",
                    Format("1,234,567バイト  2026-08-01 21:30  %d/%d", pages, pages));
      world.console().Keys("qy");
      OpenLog log;
      EXPECT_FALSE(ChooseLog(world.session(), world.display(), chooser, log));
    }
    EXPECT_EQ(shown[0], shown[1]) << rows;
  }
}

TEST(ChooserStatusLine, SizesInGroupsOfThreeDigits) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0バイト"},
      {999, "999バイト"},
      {1000, "1,000バイト"},
      {123456, "123,456バイト"},
      {4294967296, "4,294,967,296バイト"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(SizeText(size), text) << size;
  EXPECT_EQ(DateText(LocalTime{2026, 8, 1, 9, 5, 0, 6}), "2026-08-01 09:05");
}

TEST_F(ChooserTest, AnUnusableDirectoryIsToldAndTheProgramDirectoryListed) {
  chooser.logdir = world.Path("missing/");
  world.console().Then([&] {
    EXPECT_NE(Shows(11).find(world.Path("missing/") + U8(u8"は存在しません。")), std::string::npos);
  });
  // The notice waits for a key; x only dismisses it, and the program directory then takes the
  // missing one's place.
  world.console().Key('x').Then([&] {
    EXPECT_NE(Shows(2).find(std::filesystem::canonical(world.dir()).string() + "/ ]"),
              std::string::npos)
        << Shows(2);
  });
  world.console().Keys("qy");
  EXPECT_EQ(Browse(), kNoChoice);
  // The replacement stays in the chooser after the visit.
  EXPECT_EQ(chooser.logdir, std::filesystem::canonical(world.dir()).string() + "/");
}

}  // namespace
}  // namespace vope
