#include "platform/windowed_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/test_world.h"

namespace vope {
namespace {

using testing::TestWorld;

// Bytes that differ at every position of a page.
std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return bytes;
}

// Each window holds the file's bytes from its position, at least as many as
// asked for (or all to the end), and the padding after them, zeros behind the
// end. Mapped windows (page multiples, the file's middle) and copied ones
// (small windows, the file's last bytes) alike.
TEST(WindowedFileTest, WindowsHoldTheBytesFromTheirPositionAndZerosBehindTheEnd) {
  TestWorld world;
  const std::string bytes = Bytes(5 * 4096 + 123);
  world.WriteFile("f.log", bytes);
  struct Case {
    size_t window;
    WindowedFile::Windows windows;
  };
  const Case cases[] = {{4096, WindowedFile::Windows::kMapped},
                        {8192, WindowedFile::Windows::kMapped},
                        {4096, WindowedFile::Windows::kCopied},
                        {100, WindowedFile::Windows::kMapped}};
  const int64_t positions[] = {0, 1, 4095, 4096, 5000, 12287, 20480, 20603, 20604, 20700};
  for (const Case& c : cases) {
    auto file = WindowedFile::Open(world.Path("f.log"), c.window, c.windows);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Size(), static_cast<int64_t>(bytes.size()));
    for (const int64_t position : positions) {
      for (const size_t at_least : {size_t{1}, size_t{300}, size_t{9000}}) {
        const WindowedFile::Window w = file->Read(position, at_least);
        const std::string want = position < static_cast<int64_t>(bytes.size())
                                     ? bytes.substr(static_cast<size_t>(position))
                                     : std::string();
        const std::string at = " window " + std::to_string(c.window) + " at " +
                               std::to_string(position) + " for " + std::to_string(at_least);
        ASSERT_LE(w.size, want.size()) << at;
        EXPECT_GE(w.size, std::min(at_least, want.size())) << at;
        EXPECT_EQ(w.at_end, w.size == want.size()) << at;
        EXPECT_TRUE(std::string_view(w.data, w.size) == std::string_view(want).substr(0, w.size))
            << at;
        // The padding can be read; behind the end it holds zeros.
        const std::string padding(w.data + w.size, WindowedFile::kPadding);
        if (w.at_end) {
          EXPECT_EQ(padding, std::string(WindowedFile::kPadding, '\0')) << at;
        }
      }
    }
  }
}

TEST(WindowedFileTest, WindowsStopWhereAskedWhenTheyMay) {
  TestWorld world;
  const std::string bytes = Bytes(64 * 1024);
  world.WriteFile("f.log", bytes);
  for (const auto windows : {WindowedFile::Windows::kMapped, WindowedFile::Windows::kCopied}) {
    auto file = WindowedFile::Open(world.Path("f.log"), 16384, windows);
    ASSERT_TRUE(file);
    file->StopWindowsAt(10000);
    EXPECT_EQ(file->Read(4096, 1).size, 10000u - 4096);
    EXPECT_EQ(file->Read(9000, 2000).size, 2000u);  // more is asked for than the stop leaves
    EXPECT_EQ(file->Read(12000, 1).size, 16384u);   // after the stop: whole windows
  }
}

// A log that its terminal program cuts short while it is read is read as it
// now is: no window maps bytes that the file no longer has.
TEST(WindowedFileTest, AFileCutShortIsReadAsItNowIs) {
  TestWorld world;
  const std::string bytes = Bytes(16 * 4096);
  world.WriteFile("f.log", bytes);
  auto file = WindowedFile::Open(world.Path("f.log"), 4096);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Read(0, 1).size, 4096u);
  ASSERT_EQ(truncate(world.Path("f.log").c_str(), 3 * 4096 + 10), 0);
  const WindowedFile::Window w = file->Read(3 * 4096, 1);
  EXPECT_TRUE(w.at_end);
  EXPECT_EQ(std::string(w.data, w.size + 2), bytes.substr(3 * 4096, 10) + std::string(2, '\0'));
  EXPECT_EQ(file->Read(8 * 4096, 1).size, 0u);
}

TEST(WindowedFileTest, MissingFileOrDirectory) {
  TestWorld world;
  EXPECT_FALSE(WindowedFile::Open(world.Path("missing.log"), 4096));
  EXPECT_FALSE(WindowedFile::Open(world.Path(""), 4096));
}

}  // namespace
}  // namespace vope
