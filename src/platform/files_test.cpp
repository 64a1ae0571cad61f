/*
 * Checks the file layer against real files: each test has its own TempDirectory, writes exact
 * bytes there, runs them through the functions under test, and compares what comes back or what is
 * left on disk. Reading is covered in binary, in text mode and as resource files, whose UTF-8 is
 * turned into Shift-JIS. Writing is covered by temporary files, replacements and whole appends,
 * including what stays behind when a flush fails. Plain literals here must hold Shift-JIS bytes
 * and u8 literals UTF-8 bytes, since several tests count bytes or compare the two.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/charset.h"
#include "platform/windowed_file.h"
#include "support/platform/host_calls.h"
#include "support/platform/temp_directory.h"
#include "support/platform/virtual_screen.h"

namespace vope {
namespace {

using testing::TempDirectory;
using testing::U8;

TEST(TextMode, ReadsCrLfAsNewlineAndEndsAtCtrlZ) {
  TempDirectory world;
  // The literal is split after \x1a because a hex escape takes every hex digit that follows, and
  // the "a" and "f" of "after" are such digits.
  world.WriteFile("t.txt", std::string("one\r\ntwo\nthree\rfour\r\n\x1a"
                                       "after\r\n"));
  auto file = TextInFile::Open(world.Path("t.txt"));
  ASSERT_TRUE(file);
  std::string line;
  std::vector<std::string> lines;
  while (file->ReadLine(line, 81)) lines.push_back(line);
  // A CR with no LF behind it is an ordinary byte, so "three\rfour" stays one line. Nothing behind
  // the 0x1A is read, which ends the loop with three lines.
  EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", "three\rfour\n"}));
}

TEST(TextMode, LongLinesComeInPieces) {
  TempDirectory world;
  world.WriteFile("t.txt", std::string(100, 'a') + "\r\n");
  auto file = TextInFile::Open(world.Path("t.txt"));
  std::string line;
  // The limit counts characters as text mode delivers them. Of the 100 letters the first read
  // takes 81, and the second takes the other 19 plus CR LF as one newline. A cut piece is known by
  // its missing newline.
  ASSERT_TRUE(file->ReadLine(line, 81));
  EXPECT_EQ(line, std::string(81, 'a'));
  ASSERT_TRUE(file->ReadLine(line, 81));
  EXPECT_EQ(line, std::string(19, 'a') + "\n");
  EXPECT_FALSE(file->ReadLine(line, 81));
}

TEST(TextMode, WritesNewlinesAsCrLf) {
  TempDirectory world;
  auto file = OutFile::CreateTemporary(world.Path("w.txt"));
  ASSERT_TRUE(file);
  file->Write(WithCrLf("a\nb\n"));
  // Write passes bytes on unchanged: only text sent through WithCrLf gets its CR, so this newline
  // stays a bare LF.
  file->Write("raw\n");
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(world.ReadFile("w.txt"), "a\r\nb\r\nraw\n");
}

TEST(TemporaryFiles, AreCreatedAnewPrivateAndNeverThroughALink) {
  TempDirectory world;
  world.WriteFile("target.txt", "keep me");
  // The link stands where the temporary file is to go. If creation followed it, the new bytes
  // would land in target.txt.
  std::filesystem::create_symlink(world.Path("target.txt"), world.Path("vopelog.tmp"));
  auto file = OutFile::CreateTemporary(world.Path("vopelog.tmp"));
  ASSERT_TRUE(file);
  file->Write("new");
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(world.ReadFile("target.txt"), "keep me");
  EXPECT_EQ(world.ReadFile("vopelog.tmp"), "new");
  struct stat st;
  // lstat looks at the name itself. With stat, a link left in place would show its target's type,
  // and the check for a regular file would pass wrongly.
  ASSERT_EQ(lstat(world.Path("vopelog.tmp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The user's file keeps its permissions, and a link to it stays a link.
TEST(ReplacedFiles, KeepTheirPermissionsAndLinks) {
  TempDirectory world;
  world.WriteFile("real.up", "old\r\n");
  // 0640 differs from the 0600 of the program's own files, so a fresh file that did not take over
  // the old file's mode would show.
  chmod(world.Path("real.up").c_str(), 0640);
  ASSERT_EQ(symlink(world.Path("real.up").c_str(), world.Path("link.up").c_str()), 0);
  ASSERT_TRUE(ReplaceFile(world.Path("link.up"), "new\r\n"));
  EXPECT_TRUE(std::filesystem::is_symlink(world.Path("link.up")));
  EXPECT_EQ(world.ReadFile("real.up"), "new\r\n");
  struct stat st;
  ASSERT_EQ(stat(world.Path("real.up").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(world.Exists("real.up.new"));
  // No file has this name yet, so there are no permissions to take over and the replacement simply
  // creates it.
  ASSERT_TRUE(ReplaceFile(world.Path("fresh.up"), "made\r\n"));
  EXPECT_EQ(world.ReadFile("fresh.up"), "made\r\n");
}

// A replacement whose flush to the disk fails is none: the file stays whole,
// and nothing is left beside it.
TEST(ReplacedFiles, AFailedFlushLeavesTheOldFileWhole) {
  TempDirectory world;
  world.WriteFile("vope.up", "old pieces");
  {
    // The inner scope ends the failing object before the results are looked at, so it spans the
    // replacement alone.
    testing::FailingFsync failing(EIO);
    EXPECT_EQ(ReplaceFile(world.Path("vope.up"), "new").error, EIO);
  }
  EXPECT_EQ(world.ReadFile("vope.up"), "old pieces");
  EXPECT_FALSE(world.Exists("vope.up.new"));
}

TEST(ProgramDirectoryFiles, AreFoundWhateverTheirCase) {
  TempDirectory world;
  world.WriteFile("VOPEHELP.TXT", "help");
  // This needs a host file system that tells letter cases apart; on one that does not, the exact
  // name would be found too.
  EXPECT_FALSE(InFile::Open(world.Path("vopehelp.txt")));
  EXPECT_TRUE(InFile::Open(world.Path("vopehelp.txt"), NameCase::kAnyCase));
  EXPECT_TRUE(TextInFile::Open(world.Path("vopehelp.txt"), NameCase::kAnyCase));
  EXPECT_FALSE(InFile::Open(world.Path("missing.txt"), NameCase::kAnyCase));
}

TEST(Files, ExistenceAndRemoval) {
  TempDirectory world;
  EXPECT_FALSE(OpensForReading(world.Path("x")));
  world.WriteFile("x", "1");
  EXPECT_TRUE(OpensForReading(world.Path("x")));
  EXPECT_FALSE(OpensForReading(world.dir()));  // a directory is no file
  // The FileStatus converts to true when its error is 0, so success reads as true although the
  // number inside is zero.
  EXPECT_TRUE(RenameFile(world.Path("x"), world.Path("y")));
  EXPECT_TRUE(DeleteFile(world.Path("y")));
  EXPECT_FALSE(world.Exists("y"));
  EXPECT_FALSE(DeleteFile(world.Path("y")));
  EXPECT_FALSE(DeleteFile(world.dir()));  // a directory is left alone
  EXPECT_TRUE(std::filesystem::is_directory(world.dir()));
}

TEST(Files, BinaryLinesKeepTheirEnds) {
  TempDirectory world;
  // The NUL is added as a char because a literal converted to std::string would stop at it. The
  // file is 9 bytes: 4 up to the first LF, then "cd", NUL, "e" and LF.
  world.WriteFile("b.log", std::string("ab\r\ncd") + '\0' + "e\n");
  auto file = InFile::Open(world.Path("b.log"));
  std::string line;
  ASSERT_TRUE(file->ReadLine(line, 82));
  EXPECT_EQ(line, "ab\r\n");
  EXPECT_EQ(file->Tell(), 4);
  ASSERT_TRUE(file->ReadLine(line, 82));
  EXPECT_EQ(line, std::string("cd") + '\0' + "e\n");
  EXPECT_EQ(file->ReadByte(), -1);
  // The read before this one hit the end of the file. Seek must clear that state, or the next read
  // would give nothing.
  EXPECT_TRUE(file->Seek(1));
  EXPECT_EQ(file->Read(3), "b\r\n");
}

// A line a bounded read cut is skipped to its end in either kind of file, and
// a line read to its LF is not skipped past.
TEST(Files, TheRestOfACutLineIsSkipped) {
  TempDirectory world;
  world.WriteFile("t.txt", std::string(100, 'a') + "\r\nnext\r\nlast\r\n");
  // The parameter is generic because InFile and TextInFile share no base class, only methods of
  // the same names.
  auto read_lines = [](auto& file) {
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line, 81)) {
      lines.push_back(line);
      file.SkipRestOfLine(line);
    }
    return lines;
  };
  auto binary = InFile::Open(world.Path("t.txt"));
  auto text = TextInFile::Open(world.Path("t.txt"));
  ASSERT_TRUE(binary && text);
  const std::string cut(81, 'a');
  // The first read takes 81 of the 100 letters, and the skip passes the other 19 and the CR LF.
  // The later lines end in LF, so their skip must do nothing, or "last" would be lost.
  EXPECT_EQ(read_lines(*binary), (std::vector<std::string>{cut, "next\r\n", "last\r\n"}));
  EXPECT_EQ(read_lines(*text), (std::vector<std::string>{cut, "next\n", "last\n"}));
}

// Reads and seeks anywhere in a file of several blocks give its bytes, as
// many seeks between far places (an entry header and its board's line) do.
TEST(Files, ReadsAndSeeksAcrossBlocksGiveTheFilesBytes) {
  TempDirectory world;
  std::string bytes;
  // More than five blocks against four buffers, so buffers have to be reused for other blocks.
  // Every seventh line carries 90 more letters and is longer than the 82 bytes a line read may
  // take, so some reads are cut.
  for (size_t i = 0; bytes.size() < InFile::kBlockSize * 5 + 123; ++i) {
    bytes += "line " + std::to_string(i) + (i % 7 == 0 ? std::string(90, 'x') : "") + "\r\n";
  }
  world.WriteFile("big.log", bytes);
  auto file = InFile::Open(world.Path("big.log"));
  ASSERT_TRUE(file);
  // A fixed seed gives the same positions on every run, so a failure can be repeated.
  std::mt19937 random(3);
  for (int i = 0; i < 2000; ++i) {
    // Positions reach up to 9 bytes behind the end. Seeking there succeeds and Tell reports it,
    // but reads give nothing.
    const size_t at = random() % (bytes.size() + 10);
    const size_t n = random() % 300;
    ASSERT_TRUE(file->Seek(static_cast<int64_t>(at)));
    EXPECT_EQ(file->Tell(), static_cast<int64_t>(at));
    // substr throws for a start behind the end, hence the test of the position first.
    const std::string want = at < bytes.size() ? bytes.substr(at, n) : "";
    switch (i % 3) {
      case 0:
        EXPECT_EQ(file->Read(n), want) << at << " " << n;
        break;
      case 1: {
        std::string line;
        file->ReadLine(line, 82);
        const size_t lf = bytes.find('\n', at);
        EXPECT_EQ(line,
                  at < bytes.size() ? bytes.substr(at, std::min<size_t>(82, lf - at + 1)) : "");
        break;
      }
      default:
        EXPECT_EQ(file->ReadByte(), at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : -1);
        break;
    }
  }
  EXPECT_FALSE(file->Seek(-1));
}

// A log that its terminal program still writes to is read as it was when it
// was opened, also after a seek; the next open reads what was appended. An
// end set before that ends it earlier.
TEST(Files, AFileEndsWhereItEndedWhenItWasOpened) {
  TempDirectory world;
  world.WriteFile("grow.log", "abc");
  auto file = InFile::Open(world.Path("grow.log"));
  EXPECT_EQ(file->Read(10), "abc");
  EXPECT_EQ(file->ReadByte(), -1);
  ASSERT_TRUE(AppendWhole(world.Path("grow.log"), "def", FileOwner::kUser));
  EXPECT_EQ(file->ReadByte(), -1);
  EXPECT_EQ(file->Read(10), "");
  // Position 3 is the end as it was at opening. The file now holds six bytes, but the three
  // appended ones stay out of reach for this object.
  EXPECT_TRUE(file->Seek(3));
  EXPECT_EQ(file->Read(10), "");
  EXPECT_TRUE(file->Seek(1));
  EXPECT_EQ(file->Read(10), "bc");
  auto again = InFile::Open(world.Path("grow.log"));
  EXPECT_EQ(again->ReadLine(82), "abcdef");
  // The end is a position, not a length: from 1 to 4 are the three bytes "bcd".
  again->EndAt(4);
  EXPECT_TRUE(again->Seek(1));
  EXPECT_EQ(again->Read(10), "bcd");
  ASSERT_EQ(truncate(world.Path("grow.log").c_str(), 2), 0);
  // Opened while the file holds two bytes and before the next append, so "xyz" is not seen. The
  // order of these lines is the test.
  auto cut = InFile::Open(world.Path("grow.log"));
  ASSERT_TRUE(AppendWhole(world.Path("grow.log"), "xyz", FileOwner::kUser));
  EXPECT_EQ(cut->ReadToEnd(), "ab");
}

// The same text in Shift-JIS and in UTF-8, as a user's editor may save it.
struct ResourceText {
  const char* kind;
  std::string sjis;
  std::string utf8;
};

// The samples hold characters that are easy to get wrong: the second Shift-JIS byte of 表 is 5C,
// the same as a backslash, half-width katakana take a single byte, and ① and ～ depend on the CP932
// table. The help text ends its lines with a bare LF, the others with CR LF.
std::vector<ResourceText> ResourceTexts() {
  return {
      {"vope.cfg", "editor = vi\r\nbbs = >A09999>じぶん>vope.up>>\r\ninyou = ＞\r\n",
       U8(u8"editor = vi\r\nbbs = >A09999>じぶん>vope.up>>\r\ninyou = ＞\r\n")},
      {"keyword file", "ねこ\r\n表示\r\nｶﾀｶﾅ\r\n~\\\r\n", U8(u8"ねこ\r\n表示\r\nｶﾀｶﾅ\r\n~\\\r\n")},
      {"help file", "ＶＯＰＥ  ヘルプ\n\n↑ ↓  ①  カーソル\n",
       U8(u8"ＶＯＰＥ  ヘルプ\n\n↑ ↓  ①  カーソル\n")},
      {"header or template", "#\r\n%tm%、%name%です。～\r\n#\r\n%mes%\r\n",
       U8(u8"#\r\n%tm%、%name%です。～\r\n#\r\n%mes%\r\n")},
  };
}

TEST(ResourceFiles, Utf8AndShiftJisGiveTheSameBytes) {
  TempDirectory world;
  for (const ResourceText& t : ResourceTexts()) {
    // The three forms must read alike, so the byte order mark may not show up in the text.
    for (const std::string& saved : {t.sjis, t.utf8, std::string(kUtf8Bom) + t.utf8}) {
      world.WriteFile("res.txt", saved);
      auto file = InFile::OpenResource(world.Path("res.txt"));
      ASSERT_TRUE(file) << t.kind;
      EXPECT_EQ(file->ReadToEnd(), t.sjis) << t.kind;
      // The file was saved as res.txt; the upper-case name also checks that a resource file is
      // found in any letter case.
      auto text = TextInFile::OpenResource(world.Path("RES.TXT"));
      ASSERT_TRUE(text) << t.kind;
      std::string line, lines;
      while (text->ReadLine(line, 81)) lines += line;
      std::string expected = t.sjis;
      // Erases only the CR of each pair and keeps the LF, which is what text mode should deliver.
      for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.erase(at, 1);
      EXPECT_EQ(lines, expected) << t.kind;
    }
  }
}

TEST(ResourceFiles, WhatIsConvertedAndWhatIsNot) {
  struct Case {
    const char* why;
    std::string saved;
    std::string read;
  };
  // Without a byte order mark, one invalid sequence keeps the whole file as it is: five of the six
  // bytes of ねこ come back unchanged. With a mark the text counts as UTF-8 in any case, so the
  // stray bytes 93 and FA each become 〓, as do characters CP932 lacks.
  const Case cases[] = {
      {"CP932 lacks U+00E9 and U+1F600", U8(u8"é😀ね\r\n"), "〓〓ね\r\n"},
      {"a byte order mark alone", std::string(kUtf8Bom), ""},
      {"a byte order mark before text that is no UTF-8", std::string(kUtf8Bom) + "a\x93\xfa",
       "a〓〓"},
      {"ASCII only", "cls = [2J\r\n", "cls = [2J\r\n"},
      {"ﾁｰ is C1 B0, an overlong form", "ﾁｰ\r\n", "ﾁｰ\r\n"},
      {"ED A0 80 is a surrogate", "\xed\xa0\x80\r\n", "\xed\xa0\x80\r\n"},
      {"日本 is 93 FA 96 7B", "日本\r\n", "日本\r\n"},
      {"UTF-8 cut in the middle", U8(u8"ねこ").substr(0, 5), U8(u8"ねこ").substr(0, 5)},
  };
  TempDirectory world;
  for (const Case& c : cases) {
    world.WriteFile("res.txt", c.saved);
    auto file = InFile::OpenResource(world.Path("res.txt"));
    ASSERT_TRUE(file) << c.why;
    EXPECT_EQ(file->ReadToEnd(), c.read) << c.why;
  }
}

TEST(ResourceFiles, LogsAreNeverConverted) {
  TempDirectory world;
  const std::string utf8 = U8(u8"Message  #1 is from: A1 ねこ\r\n");
  world.WriteFile("utf8.log", utf8);
  auto file = InFile::Open(world.Path("utf8.log"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->ReadToEnd(), utf8);
  auto windows = WindowedFile::Open(world.Path("utf8.log"), 4096);
  ASSERT_TRUE(windows);
  // Asks for 100 bytes of a 32-byte file, so the window's own size must be used for the
  // comparison.
  const WindowedFile::Window window = windows->Read(0, 100);
  EXPECT_EQ(std::string(window.data, window.size), utf8);
}

TEST(ResourceFiles, AConvertedFileSeeksAndTellsAsAFile) {
  TempDirectory world;
  world.WriteFile("res.txt", U8(u8"ねこ\r\nいぬ\r\n"));
  auto file = InFile::OpenResource(world.Path("res.txt"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->ReadLine(82), "ねこ\r\n");
  // Positions count converted bytes: ねこ is four in Shift-JIS, and CR LF makes six, where the saved
  // UTF-8 line has eight. Position 2 is therefore the start of こ.
  EXPECT_EQ(file->Tell(), 6);
  EXPECT_TRUE(file->Seek(2));
  EXPECT_EQ(file->Read(2), "こ");
  EXPECT_EQ(file->ReadLine(82), "\r\n");
  EXPECT_EQ(file->ReadLine(82), "いぬ\r\n");
  EXPECT_EQ(file->ReadByte(), -1);
}

}  // namespace
}  // namespace vope
