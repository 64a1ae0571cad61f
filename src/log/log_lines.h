// The scan's reader of a log: windows of the file and a bounded line splitter.
// A line is the bytes up to and including the next LF, or the limit's worth
// when the LF comes later; the line just read can be read again. Lines that
// cannot be of interest are passed over from start to start, the starts
// found many bytes at a time.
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
  // Whether the log ends here (known once a read or a skip has looked).
  bool AtEnd() const { return begin_ >= end_ && at_end_; }
  // Reads the next line of at most max bytes; false at the end of the log. The
  // view is valid until the next call.
  bool Next(size_t max, std::string_view& line) {
    if (end_ - begin_ < max) Fill(max);
    const size_t available = std::min(max, end_ - begin_);
    if (available == 0) return false;
    const size_t length = LineLength(available);
    line = std::string_view(data_ + begin_, length);
    last_line_ = begin_;
    begin_ += length;
    return true;
  }
  // Goes back to the start of the line just read.
  void Unread() { begin_ = last_line_; }
  // Up to n bytes from the next line's start on (fewer at the log's end),
  // without reading it; valid until the next call.
  std::string_view Ahead(size_t n) {
    if (end_ - begin_ < n) Fill(n);
    return std::string_view(data_ + begin_, std::min(n, end_ - begin_));
  }
  // Reads up to and including the next CR LF.
  void SkipLine();
  // Passes over the lines that Next(max) would read one by one, as long as
  // may_begin, given a line's start (with kLookBytes bytes readable), says
  // that it is of no interest; stops at the start of the first line that may
  // be, at the first line at or after position surface that follows an LF,
  // or at the end of the log. The lines passed over cannot be read again.
  // max is at least 64.
  template <typename MayBegin>
  void SkipTo(size_t max, MayBegin may_begin, int64_t surface = INT64_MAX) {
    Walk<kToSurface>(max, may_begin, 0, surface);
  }
  // The same for up to count lines: stops after count lines at the latest.
  // Returns the number of lines passed.
  template <typename MayBegin>
  int SkipLines(size_t max, int count, MayBegin may_begin) {
    return Walk<kCounting>(max, may_begin, count, INT64_MAX);
  }

 private:
  static constexpr size_t kChunk = 64;  // the bytes of one mask of line feeds
  // Readable after the valid bytes, for the masks and the lines' starts
  // (zeros after the log's end).
  static constexpr size_t kPadding = kChunk + kLookBytes;
  static_assert(kPadding <= WindowedFile::kPadding);
  // The masks made at once, as the walk or a read comes to them.
  static constexpr size_t kMasksAtOnce = 64;

  // Where a walk stands: the line it is on begins at start; passed lines
  // have been passed.
  struct Walker {
    size_t start;
    int passed = 0;
  };
  // What else than a line that may begin stops a walk: the count of lines
  // passed, or the surface (each walk looks at one only, line after line).
  enum Stop { kCounting, kToSurface };
  template <Stop kStop, typename MayBegin>
  int Walk(size_t max, MayBegin may_begin, int count, int64_t surface);
  template <Stop kStop, typename MayBegin>
  void WalkLines(Walker& w, size_t max, MayBegin may_begin, int count, int64_t surface);

  // The line starts after LFs, of the window's chunks from starts_from_ to
  // starts_to_ (kMasksAtOnce of them at most), made as the walks come to
  // them, and after them kNoStart; the walks go through them from cursor_.
  static constexpr uint32_t kNoStart = UINT32_MAX;
  // The first line start after an LF that lies after at, or kNoStart when
  // the window's bytes hold none.
  size_t StartAfter(size_t at) {
    for (;;) {
      while (starts_[cursor_] <= at) ++cursor_;
      if (starts_[cursor_] != kNoStart || starts_to_ * kChunk >= end_) return starts_[cursor_];
      MakeStarts(starts_to_);
    }
  }
  // Takes cursor_ to the first line start after at among the starts made
  // (or to kNoStart after them).
  void SeekStarts(size_t at) {
    if (at / kChunk < starts_from_ || at / kChunk >= starts_to_) MakeStarts(at / kChunk);
    while (cursor_ > 0 && starts_[cursor_ - 1] > at) --cursor_;
    while (starts_[cursor_] <= at) ++cursor_;
  }
  // The line starts of the chunks from chunk on.
  void MakeStarts(size_t chunk);

  bool FollowsLineFeed(size_t at) const { return at > 0 ? data_[at - 1] == '\n' : base_ == start_; }
  // Bit i is set when the byte at + i of the window is an LF, for i from 0
  // to 63 (from the masks of the window's chunks of 64).
  uint64_t LineFeedsAt(size_t at) {
    const size_t mask = at / kChunk;
    const unsigned shift = at % kChunk;
    if (mask + 1 >= masked_) MaskLineFeeds(mask + 1);
    const uint64_t low = line_feeds_[mask] >> shift;
    return shift == 0 ? low : low | line_feeds_[mask + 1] << (kChunk - shift);
  }
  // Makes the masks of the window's line feeds up to mask and some more.
  void MaskLineFeeds(size_t mask);
  // The bytes up to and including the first LF of the available ones from
  // begin_, or all of them.
  size_t LineLength(size_t available) {
    for (size_t at = 0; at < available; at += kChunk) {
      if (const uint64_t line_feeds = LineFeedsAt(begin_ + at)) {
        return std::min(at + static_cast<size_t>(std::countr_zero(line_feeds)) + 1, available);
      }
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
  // Reads on, keeping the bytes from the walk's start (where a log cut
  // short still has them); the walk moves with the bytes.
  void ReadOn(Walker& w) {
    begin_ = last_line_ = w.start;
    const size_t moved = ReadBlock();
    w.start = std::min(w.start - moved, end_);
  }

  WindowedFile& file_;
  const char* data_ = nullptr;        // the window's bytes
  std::vector<uint64_t> line_feeds_;  // their masks, in chunks from data_
  size_t masked_ = 0;                 // the masks made
  std::vector<uint32_t> starts_;      // see StartAfter
  size_t starts_from_ = 0, starts_to_ = 0;
  size_t cursor_ = 0;
  size_t look_limit_ = 0;  // a line start after this has fewer than kLookBytes valid bytes from it
  int64_t start_;          // log position of the first line
  int64_t base_;           // log position of data_[0]
  size_t begin_ = 0;       // next byte to read
  size_t end_ = 0;         // end of the valid bytes
  size_t last_line_ = 0;   // start of the line just read (it ends at begin_)
  bool at_end_ = false;
};

// The line starts that Next would find are the byte after each LF and,
// within a line longer than max, every max-th byte from the line's start.
// The line feeds are found 64 bytes at a time and their starts listed, and
// the walk goes from one listed start to the next (a branch on each chunk's
// line feeds would be mispredicted at every other chunk); only the bytes at
// the line starts are looked at.
template <LogLines::Stop kStop, typename MayBegin>
int LogLines::Walk(size_t max, MayBegin may_begin, int count, int64_t surface) {
  Walker w{begin_};
  last_line_ = begin_;
  while (end_ - w.start <= kLookBytes && !at_end_) ReadOn(w);
  const bool stops = kStop == kCounting ? count <= 0
                                        : base_ + static_cast<int64_t>(w.start) >= surface &&
                                              FollowsLineFeed(w.start);
  if (!stops && w.start < end_ && !may_begin(data_ + w.start)) {
    SeekStarts(w.start);
    WalkLines<kStop>(w, max, may_begin, count, surface);
  }
  begin_ = last_line_ = w.start;
  return w.passed;
}

// From the line at w.start, which is passed, to the line where the walk
// stops, or to the log's end.
template <LogLines::Stop kStop, typename MayBegin>
void LogLines::WalkLines(Walker& w, size_t max, MayBegin may_begin, int count, int64_t surface) {
  // The line at w.start is passed; true when the walk stops at the next one.
  auto passes_to = [&](size_t next, bool after_line_feed) {
    w.start = next;
    if constexpr (kStop == kCounting) {
      if (++w.passed == count) return true;
    } else {
      if (after_line_feed && base_ + static_cast<int64_t>(next) >= surface && next < end_) {
        return true;
      }
    }
    return may_begin(data_ + next) || next >= end_;
  };
  for (;;) {
    size_t next = starts_[cursor_];
    if (next > look_limit_) {  // the starts made end, or the window's bytes are few after it
      next = StartAfter(w.start);
      if (next > look_limit_ && !at_end_) {
        ReadOn(w);
        continue;
      }
      if (next == kNoStart) {  // the last line ends the log: its pieces, and the end
        while (end_ - w.start >= max) {
          if (passes_to(w.start + max, false)) return;
        }
        if (w.start < end_) {
          ++w.passed;
          w.start = end_;
        }
        return;
      }
    }
    // The pieces of a long line, up to its LF.
    while (next - 1 - w.start >= max) {
      if (passes_to(w.start + max, false)) return;
    }
    ++cursor_;
    if (passes_to(next, true)) return;
  }
}

}  // namespace vope
