/*
 * Checks how the text of vope.cfg becomes settings, by writing small files into a session world
 * and reading them back. Accepted texts go through Read, which starts from fresh settings, notes
 * what was held and printed during the read, and then shows the held boxes. Texts that must end
 * the program go through ExpectFatal, where the read happens in a death test's child process. Keys
 * and screen checks for a box have to be queued on the console before Read, because the box is
 * shown inside it. Narrow literals stand for Shift_JIS bytes, the form the settings are kept in,
 * while u8 literals pass through U8.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "console/dialogs.h"
#include "support/config/session_world.h"
#include "support/platform/stderr_console.h"

namespace vope {
namespace {

using testing::Literal;
using testing::SessionWorld;
using testing::StderrConsole;
using testing::U8;

// The two keys a file cannot do without when the environment names no editor. Tests put it in
// front of the lines they are about, so a later line of the same key adds to or replaces what is
// set here.
constexpr const char* kRequired = "editor = vi\r\nyoubun = a.you\r\n";

// Fixture that keeps the state of the last Read for the checks. What ExpectFatal reads stays in
// the child process and never changes these members.
class ConfigTest : public ::testing::Test {
 protected:
  // Reads the text as vope.cfg into fresh settings; its boxes are held, and
  // shown as start-up shows them once the screen is taken.
  void Read(const std::string& text, const std::vector<std::string>& environment = {}) {
    world.WriteFile("vope.cfg", text);
    auto file = InFile::OpenResource(world.Path("vope.cfg"));
    // A failed ASSERT returns from Read alone; the calling test goes on with the settings it had
    // before.
    ASSERT_TRUE(file);
    // Lists such as youbun grow line by line, so without fresh settings a second Read in one test
    // would add to the first.
    settings = Settings{};
    world.console().ClearWritten();
    ReadConfig(*file, settings, world.display(), environment);
    // Both values are taken before the boxes are shown; afterwards the console output would
    // include the boxes and no longer tell what the reading itself wrote.
    held = world.display().held().size();
    written_while_reading = world.console().written();
    ShowHeldMessages(world.display());
  }
  // Reading the text ends the program with 255 after printing the UTF-8 text.
  void ExpectFatal(const std::string& text, const char8_t* printed,
                   const std::vector<std::string>& environment = {}) {
    world.WriteFile("vope.cfg", text);
    const std::string path = world.Path("vope.cfg");
    // The file is written by the parent, and the child opens it by its path. The console is static
    // so that it outlives the block while the display still refers to it. The expected text goes
    // through Literal, as a plain string would be taken as a regular expression.
    EXPECT_EXIT(
        {
          static StderrConsole console;
          world.display().set_console(console);
          auto file = InFile::Open(path);
          settings = Settings{};
          ReadConfig(*file, settings, world.display(), environment);
        },
        ::testing::ExitedWithCode(255), Literal(U8(printed)));
  }
  SessionWorld world;
  // Refers to the world's own settings, so world must be declared first: members are initialised
  // in the order of declaration.
  Settings& settings = world.settings();
  size_t held = 0;
  std::string written_while_reading;
};

TEST_F(ConfigTest, MinimalFileGivesTheDefaults) {
  Read(kRequired);
  EXPECT_EQ(settings.editor, "vi");
  EXPECT_EQ(settings.youbun, std::vector<std::string>{"a.you"});
  EXPECT_EQ(settings.max_line, 25);
  EXPECT_EQ(settings.ayanami, 1);
  EXPECT_EQ(settings.level_cnt, 2);
  EXPECT_EQ(settings.status_line, 1);
  EXPECT_TRUE(ScreenOptionsFrom(settings, 0).status_line);
  EXPECT_EQ(settings.default_keisyo, "さん");
  EXPECT_EQ(settings.era_name, "平成");
  // The base is the year before the era's first, so that 1989 - 1988 gives year 1.
  EXPECT_EQ(settings.era_base_year, 1988);
  EXPECT_EQ(settings.filemask, std::vector<std::string>{"*.log"});
  EXPECT_EQ(settings.week_day[0], "Sun.");
  EXPECT_EQ(settings.month[11], "12");
  EXPECT_EQ(settings.inyou[0], "＞");
  // Counts the marks given by the file; the built-in one in inyou[0] is there with a count of 0.
  EXPECT_EQ(settings.quote_count, 0);
  EXPECT_TRUE(settings.bbs.empty());
  EXPECT_EQ(settings.cls, "");
}

// max_lines sets max_line because a key needs to match just the beginning of the word. The cls
// lines do not count, one being indented and the other standing behind a ";".
TEST_F(ConfigTest, KeysMatchAtTheLineStartInAnyCaseAndByPrefix) {
  Read(
      "EDITOR = myedit -r \r\nyoubun = my file.you\r\nYoubun_Color = [33m\r\n"
      "youbun = [33m\r\nmax_lines = 30\r\n  cls = [2J\r\n; cls = [9J\r\n");
  EXPECT_EQ(settings.editor, "myedit -r ");
  // Blanks inside a youbun value are dropped, while the editor keeps even its trailing one, since
  // its value is a command with arguments. The Youbun_Color line adds nothing here although its
  // key begins with youbun.
  EXPECT_EQ(settings.youbun, (std::vector<std::string>{"myfile.you", "[33m"}));
  EXPECT_EQ(settings.youbun_color, std::vector<std::string>{"[33m"});
  EXPECT_EQ(settings.max_line, 30);
  EXPECT_EQ(settings.cls, "");
  Read("editor=myedit -r\r\nyoubun=a\r\n");
  EXPECT_EQ(settings.editor, "myedit -r");
}

// Without an editor in vope.cfg, or with an empty one, VISUAL and then EDITOR
// name it; only without all three is it fatal.
TEST_F(ConfigTest, TheEditorFromTheEnvironment) {
  struct Case {
    const char* config;
    std::vector<std::string> environment;
    const char* editor;
  };
  // The second case lists EDITOR first, so the order of the environment does not decide. In the
  // third an empty VISUAL is passed over, and in the fourth MYEDITOR must not be taken for EDITOR,
  // which takes a comparison of the whole name.
  const Case cases[] = {
      {"editor = vi\r\n", {"VISUAL=emacs", "EDITOR=nano"}, "vi"},
      {"", {"EDITOR=nano", "VISUAL=vim -f"}, "vim -f"},
      {"editor =\r\n", {"VISUAL=", "EDITOR=nano"}, "nano"},
      {"; editor = vi\r\n", {"MYEDITOR=ed", "EDITOR=nano"}, "nano"},
  };
  for (const Case& c : cases) {
    Read(std::string(c.config) + "youbun = a\r\n", c.environment);
    EXPECT_EQ(settings.editor, c.editor) << c.config;
  }
  // Names that are present but empty count as absent.
  ExpectFatal("editor =\r\nyoubun = a\r\n", u8"エディターを指定して下さい。\r\n",
              {"VISUAL=", "EDITOR="});
}

// editor_charset in any letter case; a line of it is never taken for the
// editor, whose key begins it; another value ends the run.
TEST_F(ConfigTest, TheEditorsCharset) {
  Read(kRequired);
  EXPECT_EQ(settings.editor_charset, EditorCharset::kAuto);
  const std::pair<const char*, EditorCharset> cases[] = {
      {"auto", EditorCharset::kAuto},     {"UTF-8", EditorCharset::kUtf8},
      {"utf8", EditorCharset::kUtf8},     {"Shift_JIS", EditorCharset::kShiftJis},
      {"sjis", EditorCharset::kShiftJis},
  };
  for (const auto& [value, charset] : cases) {
    Read(std::string(kRequired) + "editor_charset = " + value + "\r\n");
    EXPECT_EQ(settings.editor_charset, charset) << value;
    // Were the longer key matched as editor, the charset's name would have replaced "vi" here.
    EXPECT_EQ(settings.editor, "vi") << value;
  }
  ExpectFatal(
      std::string(kRequired) + "editor_charset = latin1\r\n",
      u8"editor_charset = latin1\r\neditor_charsetは auto、utf-8、shift_jis のどれかです。");
}

TEST_F(ConfigTest, EscapeStringsUpTo12Bytes) {
  // The first value has 10 bytes and the second exactly 12, the longest allowed; 13 are fatal. The
  // later line replaces the earlier one.
  Read(std::string(kRequired) + "cls = [H[2J[0;0H\r\ncls = 123456789012\r\n");
  EXPECT_EQ(settings.cls, "123456789012");
  std::string eight;
  // Eight colours are the most a file may give; the ninth is fatal.
  for (int i = 0; i < 8; ++i) eight += "youbun_color = [3" + std::to_string(i) + "m\r\n";
  Read(kRequired + eight);
  EXPECT_EQ(settings.youbun_color.size(), 8u);
}

TEST_F(ConfigTest, QuoteMarksReplaceTheBuiltInOne) {
  Read(std::string(kRequired) + "inyou = >\r\ninyou = ＞＞\r\ninyou = |\r\n");
  // The first mark of the file takes the place of the built-in one at index 0 and the others
  // follow in file order.
  EXPECT_EQ(settings.quote_count, 3);
  EXPECT_EQ(settings.inyou[0], ">");
  EXPECT_EQ(settings.inyou[1], "＞＞");
  EXPECT_EQ(settings.inyou[2], "|");
}

TEST_F(ConfigTest, NumbersAndFlags) {
  // is_random holds two flags: 3 is binary 11, which sets shuffle_flag by the low bit and
  // paired_flag by the next. name and head_random are plain flags, so 7 and -2 both become 1,
  // while select keeps its 2. 3 is the highest language accepted without a box.
  Read(std::string(kRequired) +
       "is_random = 3\r\nname = 7\r\nhead_random = -2\r\n"
       "lm_writing = 1\r\nselect = 2\r\nayanami = 0\r\nlevel_cnt = 0\r\nlanguage = 3\r\n");
  EXPECT_EQ(settings.shuffle_flag, 1);
  EXPECT_EQ(settings.paired_flag, 1);
  EXPECT_EQ(settings.name, 1);
  EXPECT_EQ(settings.head_random, 1);
  EXPECT_EQ(settings.lm_writing, 1);
  EXPECT_EQ(settings.select, 2);
  EXPECT_EQ(settings.ayanami, 0);
  EXPECT_EQ(settings.level_cnt, 0);
  EXPECT_EQ(settings.language, 3);
  Read(std::string(kRequired) + "Status_Line = 0\r\n");
  EXPECT_EQ(settings.status_line, 0);
  EXPECT_FALSE(ScreenOptionsFrom(settings, 0).status_line);
  // 2 is binary 10: paired without shuffle.
  Read(std::string(kRequired) + "is_random = 2\r\nmax_line = 50\r\n");
  EXPECT_EQ(settings.shuffle_flag, 0);
  EXPECT_EQ(settings.paired_flag, 1);
  EXPECT_EQ(settings.max_line, 50);
}

TEST_F(ConfigTest, WarningBoxesShowAndSetTheirValues) {
  struct Case {
    std::string line;
    const char8_t* box_text;
  };
  // The two max_line cases look for different lines of the same box, and so do the two language
  // cases.
  const Case cases[] = {
      {"max_line = 24", u8"max_lineの値が25より少ないです。"},
      {"max_line = abc", u8"２５行に設定します。"},
      {"language = 4", u8"languageの値が異常です。"},
      {"language = -1", u8"日本語に設定します。"},
      {"default_keisyo = 1234567890", u8"ﾃﾞﾌｫﾙﾄの敬称の文字長が6文字を"},
  };
  for (const Case& c : cases) {
    bool shown = false;
    // Queued ahead of the key, so it looks at the screen while the box still waits. It looks at
    // all the box's rows because the texts stand on different ones.
    world.console().Then([&] {
      for (int row = 10; row <= 14; ++row) {
        shown = shown || world.screen().Row(row).find(U8(c.box_text)) != std::string::npos;
      }
    });
    world.console().Key('x');
    Read(std::string(kRequired) + "default_keisyo = 様\r\n" + c.line + "\r\n");
    EXPECT_EQ(held, 1u) << c.line;
    EXPECT_EQ(written_while_reading, "") << c.line;  // nothing before the screen is taken
    EXPECT_TRUE(shown) << c.line << "\n" << world.screen().Dump();
    // A step or key left over would mean that no box had waited for it.
    EXPECT_TRUE(world.console().ScriptDone()) << c.line;
    // Holds in all cases: a refused value falls back to the same number that an untouched setting
    // has.
    EXPECT_EQ(settings.max_line, 25) << c.line;
    EXPECT_EQ(settings.language, 0) << c.line;
  }
  // The last case gave 様 first and then a value that is too long. The result is the built-in さん,
  // so a refused value does not leave the earlier line's in force.
  EXPECT_EQ(settings.default_keisyo, "さん");
  Read(std::string(kRequired) + "default_keisyo = 殿様\r\n");
  EXPECT_EQ(settings.default_keisyo, "殿様");
}

// While vope.cfg is read the screen has the options of start-up: 25 rows. The
// box stands on rows 10 to 14 whatever value was read.
TEST_F(ConfigTest, TheMaxLineBoxIsDrawnOnTheStartUpScreen) {
  // Too small, zero, negative, not a number, empty, and a key without "=" all have to end in the
  // same box and in 25.
  for (const char* line : {"max_line = 24", "max_line = 0", "max_line = -1", "max_line = abc",
                           "max_line =", "max_line"}) {
    world.display().SetOptions(ScreenOptions{});
    world.console().ClearWritten();
    world.console().Then([&] {
      // Two rows without a star would compare equal as well; the next check, for the corner on row
      // 10, rules that out.
      EXPECT_EQ(world.screen().Row(10).find('*'), world.screen().Row(14).find('*')) << line;
      EXPECT_NE(world.screen().Row(10).find("*-"), std::string::npos) << line;
      EXPECT_NE(world.screen().Row(11).find(U8(u8"max_lineの値が25より少ないです。")),
                std::string::npos)
          << line << "\n"
          << world.screen().Dump();
      EXPECT_NE(world.screen().Row(12).find(U8(u8"２５行に設定します。")), std::string::npos)
          << line;
      EXPECT_EQ(world.screen().CursorRow(), 23) << line;
    });
    world.console().Key('x');
    Read(std::string(kRequired) + line + "\r\n");
    EXPECT_EQ(settings.max_line, 25) << line;
    const std::string& written = world.console().written();
    // A row number worked out from the refused value would show up as an escape sequence beginning
    // with a negative number or with 0.
    EXPECT_EQ(written.find("\x1b[-"), std::string::npos) << line;
    EXPECT_EQ(written.find("\x1b[0;"), std::string::npos) << line;
  }
}

TEST_F(ConfigTest, ALineEndsAtANulByte) {
  // What stands behind the NUL, the "=" included, is not part of the line.
  Read(std::string(kRequired) + "rev_col = [1m\r\nrev_col" + '\0' + " = [7m\r\ncls = [2J" + '\0' +
       "[9J\r\n");
  // The second rev_col line ends before its "=", so it still matches the key but has an empty
  // value, which replaces the [1m of the line before.
  EXPECT_EQ(settings.rev_col, "");
  EXPECT_EQ(settings.cls, "[2J");
  Read(std::string("editor = vi") + '\0' + " -x\r\nyoubun = a.you\r\n");
  EXPECT_EQ(settings.editor, "vi");
}

TEST_F(ConfigTest, AFileSavedInUtf8ReadsAsItsShiftJisForm) {
  const std::string sjis =
      "editor = vi\r\nyoubun = 妖分.you\r\nbbs = ATL>A09999>じぶん>アカ.UP>>\r\n"
      "default_keisyo = 様\r\ninyou = ＞\r\nmr_title = 移動レス（%sec%）\r\n"
      "time_mes = 0,05:00-10:59,おはようございます\r\ngengou = 令和>2019\r\n";
  const std::string utf8 =
      U8(u8"editor = vi\r\nyoubun = 妖分.you\r\nbbs = ATL>A09999>じぶん>アカ.UP>>\r\n"
         u8"default_keisyo = 様\r\ninyou = ＞\r\nmr_title = 移動レス（%sec%）\r\n"
         u8"time_mes = 0,05:00-10:59,おはようございます\r\ngengou = 令和>2019\r\n");
  // The same settings saved as Shift_JIS, as UTF-8 and as UTF-8 behind a byte order mark. The
  // checks compare with Shift_JIS literals, so the UTF-8 forms pass only if they were converted
  // before the values were taken apart.
  for (const std::string& saved : {sjis, utf8, std::string("\xEF\xBB\xBF") + utf8}) {
    Read(saved);
    EXPECT_EQ(settings.youbun, std::vector<std::string>{"妖分.you"});
    ASSERT_EQ(settings.bbs.size(), 1u);
    EXPECT_EQ(settings.bbs[0].user_handle, "じぶん");
    EXPECT_EQ(settings.bbs[0].up_file, "アカ.up");
    EXPECT_EQ(settings.default_keisyo, "様");
    EXPECT_EQ(settings.inyou[0], "＞");
    EXPECT_EQ(settings.mr_title, "移動レス（%sec%）");
    ASSERT_EQ(settings.time_mes.size(), 1u);
    EXPECT_EQ(settings.time_mes[0].text, "おはようございます");
    EXPECT_EQ(settings.era_name, "令和");
  }
}

TEST_F(ConfigTest, NameListsAndTheirCounts) {
  world.console().ClearWritten();
  Read(std::string(kRequired) +
       "week_day = 日\r\nweek_day = 月\r\nweek_day = 火\r\nweek_day = 水\r\nweek_day = 木\r\n");
  EXPECT_EQ(settings.week_day[0], "日");
  EXPECT_EQ(settings.week_day[4], "木");
  EXPECT_EQ(settings.week_day[5], "Fri.");
  // A wrong count is reported but not fatal, and no key is queued because the message does not
  // wait for one.
  EXPECT_NE(
      world.console().written().find("曜日指定文字列数が合いません。\r\n指定できるのは７です。"),
      std::string::npos);
  world.console().ClearWritten();
  std::string months;
  for (int m = 1; m <= 12; ++m) months += "month = " + std::to_string(m) + "月\r\n";
  Read(kRequired + months);
  EXPECT_EQ(settings.month[0], "1月");
  EXPECT_EQ(settings.month[11], "12月");
  EXPECT_EQ(world.console().written().find("月指定"), std::string::npos);
}

TEST_F(ConfigTest, EraNames) {
  // The number is the era's first year and the base is one less: 2019 gives 2018. Without a number
  // the base stays 1988, and without a name the era stays 平成. A name is cut after two characters,
  // so 明治大正 becomes 明治.
  const std::tuple<std::string, std::string, int> cases[] = {
      {"gengou = 平成>1989", "平成", 1988}, {"gengou = 令和", "令和", 1988},
      {"gengou = 令和>2019", "令和", 2018}, {"gengou = 明治大正>1868", "明治", 1867},
      {"gengou = >1926", "平成", 1925},
  };
  for (const auto& [line, name, base] : cases) {
    Read(std::string(kRequired) + line + "\r\n");
    EXPECT_EQ(settings.era_name, name) << line;
    EXPECT_EQ(settings.era_base_year, base) << line;
  }
}

TEST_F(ConfigTest, DirectoriesEndInTheSeparator) {
  // The separator is added to the first and not doubled on the second.
  Read(std::string(kRequired) + "updir = /tmp/up\r\nlogdir = /tmp/logs/\r\n");
  EXPECT_EQ(settings.updir, "/tmp/up/");
  EXPECT_EQ(settings.logdir, "/tmp/logs/");
}

TEST_F(ConfigTest, FileMasks) {
  Read(std::string(kRequired) + "filemask = *.log, *.txt\r\n");
  EXPECT_EQ(settings.filemask, (std::vector<std::string>{"*.log", "*.txt"}));
  Read(std::string(kRequired) + "filemask =\r\n");
  EXPECT_EQ(settings.filemask, std::vector<std::string>{"*.log"});
  // An empty mask ends the list, so b is not reached. The masks found before are replaced, not
  // added to.
  ParseMasks("a,,b", settings.filemask);
  EXPECT_EQ(settings.filemask, std::vector<std::string>{"a"});
  ParseMasks("1,2,3,4,5", settings.filemask);
  // At most four masks are kept; the fifth is dropped without a message.
  EXPECT_EQ(settings.filemask.size(), 4u);
}

TEST_F(ConfigTest, BbsRows) {
  // The fields of bbs are log prefix, user id, handle, up file, header and footer file. The prefix
  // and the file names are lower-cased, the id is not. Empty header, footer and tres fields get
  // the vope names as defaults, while an empty prefix stays empty.
  Read(std::string(kRequired) + "bbs = ATL>A01234>ねこまた>ATL.UP>>\r\n" +
       "bbs = >B1>いぬ>Vope.Up>Head.Txt>\r\n" + "bbs2 = ATL>Members.TXT>\r\n" +
       "bbs2 = net>m.txt>Tres2.txt\r\n");
  ASSERT_EQ(settings.bbs.size(), 2u);
  const BbsRow& atl = settings.bbs[0];
  EXPECT_EQ(atl.log_prefix, "atl");
  EXPECT_EQ(atl.user_id, "A01234");
  EXPECT_EQ(atl.user_handle, "ねこまた");
  EXPECT_EQ(atl.up_file, "atl.up");
  EXPECT_EQ(atl.head_file, "vopehead.txt");
  EXPECT_EQ(atl.foot_file, "vopefoot.txt");
  EXPECT_EQ(settings.bbs[1].log_prefix, "");
  EXPECT_EQ(settings.bbs[1].head_file, "head.txt");
  ASSERT_EQ(settings.bbs2.size(), 2u);
  EXPECT_EQ(settings.bbs2[0].member_file, "members.txt");
  EXPECT_EQ(settings.bbs2[0].tres_file, "vopetres.txt");
  EXPECT_EQ(settings.bbs2[1].tres_file, "tres2.txt");
  // Lower-casing leaves the second bytes of アカ (83 41 83 4A) alone.
  Read(std::string(kRequired) +
       "bbs = アカ>A1>ねこ>アカ.UP>ﾍｯﾀﾞ.TXT>\r\nbbs2 = アカ>アカ.TXT>\r\n");
  // 41 and 4A are also the codes of "A" and "J"; lower-casing byte by byte would turn them into 61
  // and 6A and so into other characters.
  EXPECT_EQ(settings.bbs[0].log_prefix, "アカ");
  EXPECT_EQ(settings.bbs[0].up_file, "アカ.up");
  EXPECT_EQ(settings.bbs[0].head_file, "ﾍｯﾀﾞ.txt");
  EXPECT_EQ(settings.bbs2[0].log_prefix, "アカ");
  EXPECT_EQ(settings.bbs2[0].member_file, "アカ.txt");
}

TEST_F(ConfigTest, TimeMessages) {
  Read(std::string(kRequired) + "time_mes = 0,05:00-10:59,おはようございます\r\n" +
       "time_mes = 7,22:30-23:59,土曜の夜\r\n");
  ASSERT_EQ(settings.time_mes.size(), 2u);
  EXPECT_EQ(settings.time_mes[0].day, 0);
  // A time is kept as hour * 100 + minute: 05:00 becomes 500 and 22:30 becomes 2230.
  EXPECT_EQ(settings.time_mes[0].from, 500);
  EXPECT_EQ(settings.time_mes[0].to, 1059);
  EXPECT_EQ(settings.time_mes[0].text, "おはようございます");
  EXPECT_EQ(settings.time_mes[1].day, 7);
  EXPECT_EQ(settings.time_mes[1].from, 2230);
}

TEST_F(ConfigTest, ALongLineIsOneLine) {
  // What stands behind the first 82 bytes of a line is never a line of its own.
  Read(std::string(kRequired) + ";" + std::string(81, 'x') + "cls = [2J\r\n");
  EXPECT_EQ(settings.cls, "");
  // With 81 dashes the word editor starts right behind the 82nd byte; with 80 its first letter is
  // still the 82nd.
  for (int dashes : {80, 81}) {
    Read(std::string(kRequired) + ";" + std::string(dashes, '-') + "editor=echo SPLIT\r\n");
    EXPECT_EQ(settings.editor, "vi") << dashes;
  }
  // A long value line is taken by its first piece.
  Read(std::string(kRequired) + "mr_title = " + std::string(200, 'm') + "\r\ncls = [2J\r\n");
  // "mr_title = " takes 11 of the 82 bytes, which leaves 71 for the value. The cls line after it
  // is read as usual.
  EXPECT_EQ(settings.mr_title, std::string(71, 'm'));
  EXPECT_EQ(settings.cls, "[2J");
}

TEST_F(ConfigTest, FatalValuesPrintTheirLinesAndEndWith255) {
  // The lengths are one over the limit: 13 bytes for cls, 9 for a quote mark, 21 for the names. In
  // the last case the literal is split after \x1b because the digits behind it would otherwise be
  // read as part of the hex escape.
  const std::pair<std::string, const char8_t*> cases[] = {
      {"cls = 1234567890123\r\n", u8"cls = 1234567890123\r\nESCｺｰﾄﾞが長すぎます\r\n"},
      {"inyou = 123456789\r\n", u8"inyou123456789\r\n引用符が長すぎます\r\n"},
      {"is_random = 4\r\n", u8"is_randomの値が異常です。\r\n"},
      {"is_random = -1\r\n", u8"is_randomの値が異常です。\r\n"},
      {"level_cnt = -1\r\n", u8"level_cntの数値が異常です。\r\n"},
      {"week_day = 123456789012345678901\r\n", u8"曜日指定文字列が長すぎます。\r\n"},
      {"month = 123456789012345678901\r\n", u8"月指定文字列が長すぎます。\r\n"},
      // The value printed is text from the file: its control bytes never reach
      // the terminal.
      {"cls = \x07\x1b"
       "1234567890123\r\n",
       u8"cls = ??1234567890123\r\nESCｺｰﾄﾞが長すぎます\r\n"},
  };
  for (const auto& [line, printed] : cases) ExpectFatal(kRequired + line, printed);
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "youbun_color = [3" + std::to_string(i) + "m\r\n";
  // The line printed is the one that broke the limit, the ninth, which has the number 8.
  ExpectFatal(kRequired + nine, u8"youbun_color = [38m\r\nESCｺｰﾄﾞが長すぎます");
  std::string seventeen;
  for (int i = 0; i < 17; ++i) seventeen += "inyou = >\r\n";
  ExpectFatal(kRequired + seventeen, u8"登録引用符数が１６を越えました。");
  std::string files;
  for (int i = 0; i < 17; ++i) files += "youbun = f" + std::to_string(i) + "\r\n";
  // Goes without kRequired, whose own youbun line would count as one of the files.
  ExpectFatal("editor = vi\r\n" + files, u8"妖分ファイルの指定は１６ファイルまでです。");
}

TEST_F(ConfigTest, RequiredKeys) {
  // The indented line is not seen as a key, and with no environment passed the editor is missing.
  ExpectFatal("  editor = vi\r\nyoubun = a\r\n", u8"エディターを指定して下さい。\r\n");
  ExpectFatal("editor = vi\r\n", u8"妖分ファイルを指定して下さい。\r\n");
}

}  // namespace
}  // namespace vope
