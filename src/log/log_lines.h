// The scan's reader of a log: large block reads and a bounded line splitter.
// A line is the bytes up to and including the next LF, or the limit's worth
// when the LF comes later; the line just read can be read again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace vope {

class LogLines {
 public:
  static constexpr size_t kBlockSize = 1 << 20;

  // Reads the file in blocks of block_size bytes (small blocks are for tests).
  explicit LogLines(SequentialFile& file, size_t block_size = kBlockSize);

  // The log position of the next line.
  int64_t Position() const { return base_ + static_cast<int64_t>(begin_); }
  // Reads the next line of at most max bytes; false at the end of the log. The
  // view is valid until the next call.
  bool Next(size_t max, std::string_view& line) {
    if (end_ - begin_ < max) Fill(max);
    const size_t available = std::min(max, end_ - begin_);
    if (available == 0) return false;
    const char* start = buffer_.data() + begin_;
    const void* lf = std::memchr(start, '\n', available);
    const size_t length = lf == nullptr ? available : static_cast<const char*>(lf) - start + 1;
    line = std::string_view(start, length);
    last_line_ = begin_;
    begin_ += length;
    return true;
  }
  // Goes back to the start of the line just read.
  void Unread();
  // Reads up to and including the next CR LF.
  void SkipLine();

 private:
  // Makes at least want bytes available from begin_, unless the log ends first.
  void Fill(size_t want);

  SequentialFile& file_;
  size_t block_size_;
  std::vector<char> buffer_;
  int64_t base_ = 0;      // log position of buffer_[0]
  size_t begin_ = 0;      // next byte to read
  size_t end_ = 0;        // end of the valid bytes
  size_t last_line_ = 0;  // start of the line just read
  bool at_end_ = false;
};

}  // namespace vope
