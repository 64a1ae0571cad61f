#include "log/log_lines.h"

#include <algorithm>
#include <cstring>

namespace vope {

LogLines::LogLines(WindowedFile& file, int64_t start)
    : file_(file),
      line_feeds_(2),
      starts_(kMasksAtOnce * kChunk + kLineStartsSlack + 1, kNoStart),
      start_(start),
      base_(start) {
  static const char kNoBytes[kPadding] = {};
  data_ = kNoBytes;
}

size_t LogLines::ReadBlock() {
  // Keep the line just read, so that it can be read again, and the byte
  // before it, which tells whether it follows an LF.
  size_t keep = std::min(begin_, last_line_);
  if (keep > 0) --keep;
  // The first window may be one that the file holds already; then a chunk
  // more than the bytes kept (the file gives as many as its window holds).
  const size_t more = end_ == 0 ? 1 : kChunk + kLookBytes;
  const WindowedFile::Window window =
      file_.Read(base_ + static_cast<int64_t>(keep), end_ - keep + more);
  data_ = window.data;
  base_ += static_cast<int64_t>(keep);
  begin_ -= keep;
  last_line_ -= keep;
  end_ = window.size;
  at_end_ = window.at_end;
  // A log cut short under the scan may now end before the bytes kept: it ends there.
  begin_ = std::min(begin_, end_);
  last_line_ = std::min(last_line_, end_);
  // Masks for the bytes up to the end, the end's own and the one after it too.
  masked_ = 0;
  line_feeds_.resize(std::max(line_feeds_.size(), end_ / kChunk + 2));
  starts_from_ = starts_to_ = cursor_ = 0;
  starts_[0] = kNoStart;
  look_limit_ = end_ >= kLookBytes ? end_ - kLookBytes : 0;
  return keep;
}

void LogLines::MaskLineFeeds(size_t mask) {
  const size_t to = std::min(std::max(mask + 1, masked_ + kMasksAtOnce), end_ / kChunk + 2);
  MarkLineFeeds(data_ + masked_ * kChunk,
                std::span<uint64_t>(line_feeds_.data() + masked_, to - masked_));
  masked_ = to;
}

void LogLines::MakeStarts(size_t chunk) {
  const size_t to = std::max(chunk, std::min(chunk + kMasksAtOnce, (end_ + kChunk - 1) / kChunk));
  if (to > masked_) MaskLineFeeds(to - 1);
  const size_t count = LineStartsOf(std::span(line_feeds_).subspan(chunk, to - chunk),
                                    static_cast<uint32_t>(chunk * kChunk), starts_);
  starts_[count] = kNoStart;
  starts_from_ = chunk;
  starts_to_ = to;
  cursor_ = 0;
}

void LogLines::SkipLine() {
  for (;;) {
    last_line_ = begin_;  // a skipped line is not read again
    Fill(2);
    if (begin_ >= end_) return;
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
