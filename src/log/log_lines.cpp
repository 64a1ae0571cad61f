#include "log/log_lines.h"

#include <cstring>

namespace vope {

LogLines::LogLines(SequentialFile& file, size_t block_size, int64_t start)
    : file_(file),
      block_size_(block_size),
      buffer_(kKeptRoom + block_size + kPadding),
      data_(buffer_.data()),
      base_(start) {}

size_t LogLines::ReadBlock() {
  // Keep the line just read, so that it can be read again.
  const size_t keep = std::min(begin_, last_line_);
  if (keep > 0) {
    std::memmove(data_, data_ + keep, end_ - keep);
    base_ += static_cast<int64_t>(keep);
    begin_ -= keep;
    last_line_ -= keep;
    end_ -= keep;
  }
  if (buffer_.size() < end_ + block_size_ + kPadding) {
    buffer_.resize(end_ + block_size_ + kPadding);
    data_ = buffer_.data();
  }
  const size_t n = file_.Read(data_ + end_, block_size_);
  if (n == 0) at_end_ = true;
  end_ += n;
  std::memset(data_ + end_, 0, kPadding);
  return keep;
}

void LogLines::Unread() {
  begin_ = last_line_;
}

void LogLines::SkipLine() {
  for (;;) {
    last_line_ = begin_;  // a skipped line is not read again
    Fill(2);
    if (begin_ >= end_) {
      skip_reached_end_ = true;
      return;
    }
    const char* start = data_ + begin_;
    const void* cr = std::memchr(start, '\r', end_ - begin_);
    if (cr == nullptr) {
      begin_ = end_;
      continue;
    }
    begin_ += static_cast<const char*>(cr) - start + 1;
    last_line_ = begin_;
    Fill(1);
    if (begin_ < end_ && data_[begin_] == '\n') {
      ++begin_;
      return;
    }
  }
}

}  // namespace vope
