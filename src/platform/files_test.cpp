#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "support/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;

TEST(TextMode, ReadsCrLfAsNewlineAndEndsAtCtrlZ) {
  TestWorld world;
  world.WriteFile("t.txt", std::string("one\r\ntwo\nthree\rfour\r\n\x1a"
                                       "after\r\n"));
  auto file = TextInFile::Open(world.Path("t.txt"));
  ASSERT_TRUE(file);
  std::string line;
  std::vector<std::string> lines;
  while (file->ReadLine(line, 81)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n", "three\rfour\n"}));
}

TEST(TextMode, LongLinesComeInPieces) {
  TestWorld world;
  world.WriteFile("t.txt", std::string(100, 'a') + "\r\n");
  auto file = TextInFile::Open(world.Path("t.txt"));
  std::string line;
  ASSERT_TRUE(file->ReadLine(line, 81));
  EXPECT_EQ(line, std::string(81, 'a'));
  ASSERT_TRUE(file->ReadLine(line, 81));
  EXPECT_EQ(line, std::string(19, 'a') + "\n");
  EXPECT_FALSE(file->ReadLine(line, 81));
}

TEST(TextMode, WritesNewlinesAsCrLf) {
  TestWorld world;
  auto file = OutFile::Append(world.Path("w.txt"));
  ASSERT_TRUE(file);
  file->WriteText("a\nb\n");
  file->Write("raw\n");
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(world.ReadFile("w.txt"), "a\r\nb\r\nraw\n");
}

TEST(TemporaryFiles, AreCreatedAnewPrivateAndNeverThroughALink) {
  TestWorld world;
  world.WriteFile("target.txt", "keep me");
  std::filesystem::create_symlink(world.Path("target.txt"), world.Path("vopelog.tmp"));
  auto file = OutFile::CreateTemporary(world.Path("vopelog.tmp"));
  ASSERT_TRUE(file);
  file->Write("new");
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(world.ReadFile("target.txt"), "keep me");
  EXPECT_EQ(world.ReadFile("vopelog.tmp"), "new");
  struct stat st;
  ASSERT_EQ(lstat(world.Path("vopelog.tmp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ProgramDirectoryFiles, AreFoundWhateverTheirCase) {
  TestWorld world;
  world.WriteFile("VOPEHELP.TXT", "help");
  EXPECT_FALSE(InFile::Open(world.Path("vopehelp.txt")));
  EXPECT_TRUE(InFile::Open(world.Path("vopehelp.txt"), NameCase::kAnyCase));
  EXPECT_TRUE(TextInFile::Open(world.Path("vopehelp.txt"), NameCase::kAnyCase));
  EXPECT_FALSE(InFile::Open(world.Path("missing.txt"), NameCase::kAnyCase));
}

TEST(Files, ExistenceAndRemoval) {
  TestWorld world;
  EXPECT_FALSE(FileExists(world.Path("x")));
  world.WriteFile("x", "1");
  EXPECT_TRUE(FileExists(world.Path("x")));
  EXPECT_FALSE(FileExists(world.dir()));  // a directory is no file
  EXPECT_TRUE(RenameFile(world.Path("x"), world.Path("y")));
  EXPECT_TRUE(RemoveFile(world.Path("y")));
  EXPECT_FALSE(world.Exists("y"));
}

TEST(Files, BinaryLinesKeepTheirEnds) {
  TestWorld world;
  world.WriteFile("b.log", std::string("ab\r\ncd") + '\0' + "e\n");
  auto file = InFile::Open(world.Path("b.log"));
  std::string line;
  ASSERT_TRUE(file->ReadLine(line, 82));
  EXPECT_EQ(line, "ab\r\n");
  EXPECT_EQ(file->Tell(), 4);
  ASSERT_TRUE(file->ReadLine(line, 82));
  EXPECT_EQ(line, std::string("cd") + '\0' + "e\n");
  EXPECT_EQ(file->ReadByte(), -1);
  EXPECT_TRUE(file->Seek(1));
  EXPECT_EQ(file->Read(3), "b\r\n");
}

// Reads and seeks anywhere in a file of several blocks give its bytes, as
// many seeks between far places (an entry header and its board's line) do.
TEST(Files, ReadsAndSeeksAcrossBlocksGiveTheFilesBytes) {
  TestWorld world;
  std::string bytes;
  for (size_t i = 0; bytes.size() < InFile::kBlockSize * 5 + 123; ++i) {
    bytes += "line " + std::to_string(i) + (i % 7 == 0 ? std::string(90, 'x') : "") + "\r\n";
  }
  world.WriteFile("big.log", bytes);
  auto file = InFile::Open(world.Path("big.log"));
  ASSERT_TRUE(file);
  std::mt19937 random(3);
  for (int i = 0; i < 2000; ++i) {
    const size_t at = random() % (bytes.size() + 10);
    const size_t n = random() % 300;
    ASSERT_TRUE(file->Seek(static_cast<int64_t>(at)));
    EXPECT_EQ(file->Tell(), static_cast<int64_t>(at));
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

TEST(Files, BytesAppendedAfterTheEndAreRead) {
  TestWorld world;
  world.WriteFile("grow.log", "abc");
  auto file = InFile::Open(world.Path("grow.log"));
  EXPECT_EQ(file->Read(10), "abc");
  EXPECT_EQ(file->ReadByte(), -1);
  auto more = OutFile::Append(world.Path("grow.log"));
  more->Write("def");
  more->Close();
  EXPECT_EQ(file->Read(10), "def");
  EXPECT_TRUE(file->Seek(1));
  EXPECT_EQ(file->Read(10), "bcdef");
}

}  // namespace
}  // namespace vope
