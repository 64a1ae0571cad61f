// The scan's reader of a log: windows of the file and a bounded line splitter.
// A line is the bytes up to and including the next LF, or the limit's worth
// when the LF comes later; the line just read can be read again. Lines that
// cannot be of interest are passed over many bytes at a time.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/byte_scan.h"
#include "platform/windowed_file.h"

namespace vope {

class LogLines {
 public:
  // The window of a scan in one pass: it stays in the processor's cache.
  static constexpr size_t kBlockSize = 256 * 1024;
  // From the start of every line, this many bytes are readable (beyond the
  // log's end they read as 0).
  static constexpr size_t kLookBytes = 64;

  // Reads the file from position start, a line's start (the byte before it
  // counts as an LF), in the file's windows.
  explicit LogLines(WindowedFile& file, int64_t start = 0);

  // The log position of the next line.
  int64_t Position() const { return base_ + static_cast<int64_t>(begin_); }
  // Whether the next line follows an LF (or stands at the start).
  bool AfterLineFeed() const { return FollowsLineFeed(begin_); }
  // Whether the log ends here (known once a read or SkipTo has looked).
  bool AtEnd() const { return begin_ >= end_ && at_end_; }
  // Reads the next line of at most max bytes; false at the end of the log. The
  // view is valid until the next call.
  bool Next(size_t max, std::string_view& line) {
    if (end_ - begin_ < max) Fill(max);
    const size_t available = std::min(max, end_ - begin_);
    if (available == 0) return false;
    const char* start = data_ + begin_;
    // The line unread ends where it ended, when that was at its LF.
    const size_t length =
        Position() == unread_at_ && unread_length_ <= available && start[unread_length_ - 1] == '\n'
            ? unread_length_
            : LineLength(start, available);
    line = std::string_view(start, length);
    last_line_ = begin_;
    begin_ += length;
    return true;
  }
  // Goes back to the start of the line just read.
  void Unread();
  // Reads up to and including the next CR LF.
  void SkipLine();
  // Passes over the lines that Next(max) would read one by one, as long as
  // may_begin, given a line's start (with kLookBytes bytes readable), says
  // that it is of no interest; stops at the start of the first line that may
  // be, at the first line at or after position surface that follows an LF,
  // or at the end of the log. The lines passed over cannot be read again.
  // max is at least 64.
  template <typename MayBegin>
  void SkipTo(size_t max, MayBegin may_begin, int64_t surface = INT64_MAX);
  // Passes over up to count lines that Next(max) would read one by one, as
  // long as may_begin says that a line is of no interest; stops at the start
  // of the first line that may be, after count lines, or at the end of the
  // log. Returns the number of lines passed, which cannot be read again. max
  // is at least 64.
  template <typename MayBegin>
  int SkipLines(size_t max, int count, MayBegin may_begin);

 private:
  static constexpr size_t kChunk = 64;  // the bytes that one ByteMask64 looks at
  // Readable after the valid bytes, for the chunks and the lines' starts
  // (zeros after the log's end).
  static constexpr size_t kPadding = kChunk + kLookBytes;
  static_assert(kPadding <= WindowedFile::kPadding);

  bool FollowsLineFeed(size_t at) const { return at > 0 ? data_[at - 1] == '\n' : base_ == start_; }
  // The bytes up to and including the first LF of the available ones, or all
  // of them. It reads up to 63 bytes past them: the padding holds them.
  static size_t LineLength(const char* start, size_t available) {
    for (size_t at = 0; at < available; at += kChunk) {
      uint64_t line_feeds = ByteMask64(start + at, '\n');
      if (available - at < kChunk) line_feeds &= (uint64_t{1} << (available - at)) - 1;
      if (line_feeds != 0) return at + static_cast<size_t>(std::countr_zero(line_feeds)) + 1;
    }
    return available;
  }
  // Makes at least want bytes available from begin_, unless the log ends first.
  void Fill(size_t want) {
    while (end_ - begin_ < want && !at_end_) ReadBlock();
  }
  // Takes the window of the bytes from the start of the line just read (or
  // from begin_, if that is earlier), and the byte before it, with the file's
  // next block after them; returns by how much the bytes moved.
  size_t ReadBlock();
  // Reads on until the 64 bytes from chunk and those looked at for the lines
  // that begin among them are there, or the log ends; start and chunk move
  // with the bytes, and the bytes from start are kept (where a log cut short
  // still has them).
  void MakeChunkReadable(size_t& start, size_t& chunk) {
    while (end_ - chunk < kChunk + kLookBytes && !at_end_) {
      begin_ = last_line_ = start;
      const size_t moved = ReadBlock();
      start = std::min(start - moved, end_);
      chunk = std::min(chunk - moved, end_);
    }
  }
  template <typename MayBegin>
  size_t NextLineThatMayBegin(size_t max, MayBegin may_begin, int64_t surface, size_t start,
                              size_t chunk);

  WindowedFile& file_;
  const char* data_ = nullptr;  // the window's bytes
  int64_t start_;               // log position of the first line
  int64_t base_;                // log position of data_[0]
  size_t begin_ = 0;            // next byte to read
  size_t end_ = 0;              // end of the valid bytes
  size_t last_line_ = 0;        // start of the line just read (it ends at begin_)
  int64_t unread_at_ = -1;      // the log position of the line unread last, and its length
  size_t unread_length_ = 0;
  bool at_end_ = false;
};

// Inlined where it is called: the line it stands on is often the one that
// may begin (a result line after a result line).
template <typename MayBegin>
[[gnu::always_inline]] inline void LogLines::SkipTo(size_t max, MayBegin may_begin,
                                                    int64_t surface) {
  size_t start = begin_;
  size_t chunk = begin_;
  last_line_ = begin_;
  MakeChunkReadable(start, chunk);
  const bool surfaces = base_ + static_cast<int64_t>(start) >= surface && FollowsLineFeed(start);
  if (start < end_ && !surfaces && !may_begin(data_ + start)) {
    start = NextLineThatMayBegin(max, may_begin, surface, start, chunk);
  }
  begin_ = last_line_ = start;
}

template <typename MayBegin>
int LogLines::SkipLines(size_t max, int count, MayBegin may_begin) {
  size_t start = begin_;
  size_t chunk = begin_;
  last_line_ = begin_;
  MakeChunkReadable(start, chunk);
  int passed = 0;
  // The line at start is passed; true when the scan stops at the next one.
  auto passes_to = [&](size_t next) {
    start = next;
    return ++passed == count || start >= end_ || may_begin(data_ + start);
  };
  if (count > 0 && start < end_ && !may_begin(data_ + start)) {
    // The line starts as NextLineThatMayBegin finds them.
    for (bool stop = false; !stop;) {
      for (uint64_t line_feeds = ByteMask64(data_ + chunk, '\n'); line_feeds != 0 && !stop;) {
        const size_t lf = chunk + static_cast<size_t>(std::countr_zero(line_feeds));
        if (lf - start >= max) {
          stop = passes_to(start + max);
        } else {
          line_feeds &= line_feeds - 1;
          stop = passes_to(lf + 1);
        }
      }
      if (stop) break;
      const size_t chunk_end = std::min(chunk + kChunk, end_);
      while (!stop && chunk_end - start >= max) stop = passes_to(start + max);
      if (stop) break;
      if (chunk_end == end_ && at_end_) {
        passes_to(end_);  // the last line ends the log
        break;
      }
      chunk = chunk_end;
      if (end_ - chunk < kChunk + kLookBytes && !at_end_) MakeChunkReadable(start, chunk);
    }
  }
  begin_ = last_line_ = start;
  return passed;
}

template <typename MayBegin>
[[gnu::noinline]] size_t LogLines::NextLineThatMayBegin(size_t max, MayBegin may_begin,
                                                        int64_t surface, size_t start,
                                                        size_t chunk) {
  // The line starts that Next would find are the byte after each LF and,
  // within a line longer than max, every max-th byte from the line's start.
  // The line feeds are found 64 bytes at a time; only the bytes at the line
  // starts are looked at.
  const char* data = data_;
  // The first byte of the window from which a line after an LF surfaces.
  int64_t surface_at = surface - base_;
  for (;;) {
    // The lines that begin in this chunk (the zeros after the log's end hold no LF).
    for (uint64_t line_feeds = ByteMask64(data + chunk, '\n'); line_feeds != 0;) {
      const size_t lf = chunk + static_cast<size_t>(std::countr_zero(line_feeds));
      if (lf - start >= max) {
        start += max;  // a piece of a long line
        if (may_begin(data + start)) return start;
      } else {
        start = lf + 1;
        line_feeds &= line_feeds - 1;
        if (may_begin(data + start) || (static_cast<int64_t>(start) >= surface_at && start < end_))
          return start;
      }
    }
    // No LF from start to the chunk's end: the pieces of a long line.
    const size_t chunk_end = std::min(chunk + kChunk, end_);
    while (chunk_end - start >= max) {
      start += max;
      if (may_begin(data + start)) return start;
    }
    if (chunk_end == end_ && at_end_) return end_;  // the last line ends the log
    chunk = chunk_end;
    if (end_ - chunk < kChunk + kLookBytes && !at_end_) {
      MakeChunkReadable(start, chunk);
      data = data_;
      surface_at = surface - base_;
    }
  }
}

}  // namespace vope
