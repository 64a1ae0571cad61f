#include "log/log_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/platform/temp_directory.h"

namespace vope {
namespace {

using testing::TempDirectory;

// The lines of a log as LogLines reads them, one by one from a line's start:
// the model the walks are held to.
class LineModel {
 public:
  explicit LineModel(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t size() const { return bytes_.size(); }
  // The line's length from at: up to and including its LF, or max bytes.
  size_t Length(size_t at, size_t max) const {
    const size_t lf = bytes_.find('\n', at);
    const size_t to_lf = lf == std::string::npos ? bytes_.size() - at : lf - at + 1;
    return std::min(to_lf, max);
  }
  bool AfterLineFeed(size_t at) const { return at == 0 || bytes_[at - 1] == '\n'; }
  // A line that the walks' test stops at.
  bool MayBegin(size_t at) const { return at < bytes_.size() && bytes_[at] == 'M'; }

  size_t SkipTo(size_t at, size_t max, int64_t surface) const {
    if (Surfaces(at, surface) || at >= size() || MayBegin(at)) return at;
    for (;;) {
      at += Length(at, max);
      if (Surfaces(at, surface) || MayBegin(at) || at >= size()) return at;
    }
  }
  // The lines passed, with at where the walk stops.
  int SkipLines(size_t& at, size_t max, int count) const {
    if (count <= 0 || at >= size() || MayBegin(at)) return 0;
    for (int passed = 1;; ++passed) {
      at += Length(at, max);
      if (passed == count || MayBegin(at) || at >= size()) return passed;
    }
  }

 private:
  bool Surfaces(size_t at, int64_t surface) const {
    return static_cast<int64_t>(at) >= surface && at < size() && AfterLineFeed(at);
  }
  std::string bytes_;
};

// Lines of every length around the pieces' size and the chunks', lines that
// the test stops at, and long runs without an LF.
std::string RandomLog(std::mt19937& random, size_t size) {
  std::string log;
  while (log.size() < size) {
    const unsigned kind = random() % 10;
    const size_t length = kind < 5   ? random() % 40
                          : kind < 8 ? 60 + random() % 30
                          : kind < 9 ? 150 + random() % 200
                                     : random() % 3;
    std::string line(length, 'a');
    for (char& c : line) c = "ab\r\x82M "[random() % 6];
    if (random() % 4 != 0) line[0] = static_cast<char>("aMM\x82"[random() % 4]);
    log += line;
    if (random() % 20 != 0) log += "\r\n";
  }
  return log;
}

// Over random logs, read in windows of every size, the walks stop where the
// lines read one by one say, and Next and Unread go with them, whatever
// mixture of them the scan makes.
TEST(LogLinesTest, WalksStopWhereTheLinesReadOneByOneSay) {
  TempDirectory world;
  std::mt19937 random(31);
  for (int round = 0; round < 60; ++round) {
    const std::string bytes = RandomLog(random, 200 + random() % 6000);
    const LineModel model(bytes);
    world.WriteFile("t.log", bytes);
    for (const size_t block : {size_t{64}, size_t{100}, size_t{1000}, LogLines::kBlockSize}) {
      auto file = WindowedFile::Open(world.Path("t.log"), block);
      ASSERT_TRUE(file);
      LogLines lines(*file);
      auto may_begin = [](const char* start) { return start[0] == 'M'; };
      size_t at = 0;
      size_t last = SIZE_MAX;  // the line that Next has just read
      for (int step = 0; step < 400 && at < bytes.size(); ++step) {
        const size_t max = random() % 2 == 0 ? 81 : 82;
        const std::string where = "round " + std::to_string(round) + ", block " +
                                  std::to_string(block) + ", step " + std::to_string(step);
        const size_t just_read = last;
        last = SIZE_MAX;
        switch (random() % 5) {
          case 0: {
            const int count = static_cast<int>(random() % 9);
            const int passed = model.SkipLines(at, max, count);
            EXPECT_EQ(lines.SkipLines(max, count, may_begin), passed) << where;
            break;
          }
          case 1: {
            const int64_t surface = static_cast<int64_t>(at + random() % 300);
            at = model.SkipTo(at, max, surface);
            lines.SkipTo(max, may_begin, surface);
            break;
          }
          case 2:
            at = model.SkipTo(at, max, INT64_MAX);
            lines.SkipTo(max, may_begin);
            break;
          case 3: {
            std::string_view line;
            ASSERT_TRUE(lines.Next(max, line)) << where;
            EXPECT_EQ(line, std::string_view(bytes).substr(at, model.Length(at, max))) << where;
            last = at;
            at += model.Length(at, max);
            break;
          }
          case 4:
            if (just_read != SIZE_MAX) {
              lines.Unread();
              at = just_read;
            }
            break;
        }
        ASSERT_EQ(lines.Position(), static_cast<int64_t>(at)) << where;
        EXPECT_EQ(lines.AfterLineFeed(), model.AfterLineFeed(at)) << where;
      }
    }
  }
}

}  // namespace
}  // namespace vope
