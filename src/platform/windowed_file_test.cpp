#include "platform/windowed_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <string>

#include "platform/files.h"
#include "support/platform/temp_directory.h"

namespace vope {
namespace {

using testing::TempDirectory;

// Bytes that differ at every position of a page.
std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

// Each window holds the file's bytes from its position, at least as many as
// asked for (or all to the end), and the padding after them, zeros, with
// windows of pages and smaller ones.
TEST(WindowedFileTest, WindowsHoldTheBytesFromTheirPositionAndZerosBehindThem) {
  TempDirectory world;
  const std::string bytes = Bytes(5 * 4096 + 123);
  world.WriteFile("f.log", bytes);
  const int64_t positions[] = {0, 1, 4095, 4096, 5000, 12287, 20480, 20603, 20604, 20700};
  for (const size_t window : {size_t{4096}, size_t{8192}, size_t{100}, size_t{1}}) {
    auto file = WindowedFile::Open(world.Path("f.log"), window);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Size(), static_cast<int64_t>(bytes.size()));
    for (const int64_t position : positions) {
      for (const size_t at_least : {size_t{1}, size_t{300}, size_t{9000}}) {
        const WindowedFile::Window w = file->Read(position, at_least);
        const std::string want = position < static_cast<int64_t>(bytes.size())
                                     ? bytes.substr(static_cast<size_t>(position))
                                     : std::string();
        const std::string at = " window " + std::to_string(window) + " at " +
                               std::to_string(position) + " for " + std::to_string(at_least);
        ASSERT_LE(w.size, want.size()) << at;
        EXPECT_GE(w.size, std::min(at_least, want.size())) << at;
        EXPECT_EQ(w.at_end, w.size == want.size()) << at;
        EXPECT_TRUE(std::string_view(w.data, w.size) == std::string_view(want).substr(0, w.size))
            << at;
        const std::string padding(w.data + w.size, WindowedFile::kPadding);
        EXPECT_EQ(padding, std::string(WindowedFile::kPadding, '\0')) << at;
      }
    }
    EXPECT_FALSE(file->CutShort());
  }
}

TEST(WindowedFileTest, WindowsStopWhereAskedWhenTheyMay) {
  TempDirectory world;
  const std::string bytes = Bytes(64 * 1024);
  world.WriteFile("f.log", bytes);
  auto file = WindowedFile::Open(world.Path("f.log"), 16384);
  ASSERT_TRUE(file);
  file->StopWindowsAt(10000);
  EXPECT_EQ(file->Read(4096, 1).size, 10000u - 4096);
  EXPECT_EQ(file->Read(9000, 2000).size, 2000u);  // more is asked for than the stop leaves
  EXPECT_EQ(file->Read(12000, 1).size, 16384u);   // after the stop: whole windows
}

// A log that its terminal program still writes to is read as it was when it
// was opened, by every reader of it: the end is where it ended then, also for
// a window asked for with more bytes than are left, which once read on for
// ever.
TEST(WindowedFileTest, AFileThatGrowsIsReadAsItWasWhenOpened) {
  TempDirectory world;
  const std::string bytes = Bytes(3 * 4096 + 7);
  world.WriteFile("f.log", bytes);
  auto file = WindowedFile::Open(world.Path("f.log"), 4096);
  ASSERT_TRUE(file);
  ASSERT_TRUE(AppendWhole(world.Path("f.log"), std::string(1000, 'x'), FileOwner::kUser));
  auto another = file->Another(100);
  for (WindowedFile* reader : {file.get(), another.get()}) {
    const WindowedFile::Window w = reader->Read(3 * 4096, 225);
    EXPECT_TRUE(w.at_end);
    EXPECT_EQ(std::string(w.data, w.size), bytes.substr(3 * 4096));
    EXPECT_EQ(w.data[w.size], '\0');
    EXPECT_EQ(reader->Read(static_cast<int64_t>(bytes.size()) + 10, 1).size, 0u);
    EXPECT_EQ(reader->Size(), static_cast<int64_t>(bytes.size()));
  }
  EXPECT_FALSE(file->CutShort());
}

// A log cut short while it is read ends where it now ends, for the reader
// that found it so, and its readers say that it changed. Its windows are the
// reader's own bytes: none of them can fault.
TEST(WindowedFileTest, AFileCutShortEndsWhereItNowEnds) {
  TempDirectory world;
  const std::string bytes = Bytes(16 * 4096);
  world.WriteFile("f.log", bytes);
  auto file = WindowedFile::Open(world.Path("f.log"), 4096);
  ASSERT_TRUE(file);
  auto another = file->Another(4096);
  const WindowedFile::Window first = file->Read(0, 1);
  EXPECT_EQ(first.size, 4096u);
  ASSERT_EQ(truncate(world.Path("f.log").c_str(), 3 * 4096 + 10), 0);
  EXPECT_EQ(std::string(first.data, 4096), bytes.substr(0, 4096));  // still readable
  EXPECT_FALSE(another->CutShort());
  const WindowedFile::Window w = file->Read(3 * 4096, 1);
  EXPECT_TRUE(w.at_end);
  EXPECT_EQ(std::string(w.data, w.size + 2), bytes.substr(3 * 4096, 10) + std::string(2, '\0'));
  EXPECT_EQ(file->Read(8 * 4096, 1).size, 0u);
  EXPECT_TRUE(file->Read(8 * 4096, 1).at_end);
  EXPECT_TRUE(file->CutShort());
  EXPECT_TRUE(another->CutShort());
  EXPECT_EQ(file->Size(), static_cast<int64_t>(bytes.size()));  // as it was opened
}

TEST(WindowedFileTest, MissingFileDirectoryOrNoRegularFile) {
  TempDirectory world;
  ASSERT_EQ(mkfifo(world.Path("fifo.log").c_str(), 0600), 0);
  const struct {
    std::string path;
    int error;
  } cases[] = {{world.Path("missing.log"), ENOENT},
               {world.Path(""), EISDIR},
               {world.Path("fifo.log"), kNotRegularFile},
               {"/dev/zero", kNotRegularFile},
               {"/proc/self/maps", kNotRegularFile}};
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_FALSE(WindowedFile::Open(c.path, 4096)) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
  }
}

}  // namespace
}  // namespace vope
