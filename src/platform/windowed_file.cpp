/*
 * Copies parts of an open file into a buffer with pread and hands them out as windows. Read serves
 * from the window it holds when it can; otherwise NewWindow settles the length, Room sizes the
 * buffer and ReadInto fills it, so a new window takes the place of the bytes before. Readers made
 * by Another share the descriptor and the cut-short flag; as pread leaves the file offset alone,
 * their reads do not disturb each other.
 */
#include "platform/windowed_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace vope {

WindowedFile::OpenFile::~OpenFile() {
  close(fd);
}

std::unique_ptr<WindowedFile> WindowedFile::Open(const std::string& path, size_t window_size) {
  const int fd = OpenForReading(path);
  if (fd < 0) return nullptr;
  struct stat st;
  const int64_t size = fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  return std::unique_ptr<WindowedFile>(
      new WindowedFile(std::make_shared<OpenFile>(fd, size), window_size));
}

std::unique_ptr<WindowedFile> WindowedFile::Another(size_t window_size) const {
  std::unique_ptr<WindowedFile> another(new WindowedFile(file_, window_size));
  another->Room(static_cast<size_t>(
      std::min<int64_t>(static_cast<int64_t>(another->window_size_), another->end_)));
  return another;
}

WindowedFile::WindowedFile(std::shared_ptr<OpenFile> file, size_t window_size)
    : file_(std::move(file)), window_size_(std::max<size_t>(window_size, 1)), end_(file_->size) {}

WindowedFile::Window WindowedFile::Read(int64_t position, size_t at_least) {
  // A window of 4096 bytes at 0 serves Read(4000, 50), but Read(4000, 200) finds 96 left and needs
  // a new one, unless the window reaches the end of the file.
  if (window_position_ >= 0 && position >= window_position_) {
    const size_t skip = static_cast<size_t>(position - window_position_);
    if (skip <= window_.size && (window_.size - skip >= at_least || window_.at_end)) {
      return Window{window_.data + skip, window_.size - skip, window_.at_end};
    }
  }
  window_ = NewWindow(position, at_least);
  window_position_ = position;
  return window_;
}

WindowedFile::Window WindowedFile::NewWindow(int64_t position, size_t at_least) {
  size_t length = window_size_;
  if (position < stop_at_) {
    length =
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(length), stop_at_ - position));
  }
  // Applied after the stop, so at_least wins: with a stop at 10000, 2000 bytes asked for at 9000
  // are read whole.
  length = std::max(length, at_least);
  // Nothing behind the end: a small file needs a small buffer.
  const int64_t left = std::max<int64_t>(end_ - position, 0);
  if (static_cast<int64_t>(length) > left) length = static_cast<size_t>(left);
  Room(length);
  const size_t got = ReadInto(position, length);
  // A short count can stand for a cut file only because length was first held to what is left
  // before end_.
  if (got < length) {  // the file is shorter than it was: it ends here now
    end_ = position + static_cast<int64_t>(got);
    file_->cut_short.store(true, std::memory_order_relaxed);
  }
  std::memset(buffer_.get() + got, 0, kPadding);
  return Window{buffer_.get(), got, position + static_cast<int64_t>(got) >= end_};
}

size_t WindowedFile::ReadInto(int64_t position, size_t length) {
  size_t got = 0;
  while (got < length) {
    const ssize_t n = pread(file_->fd, buffer_.get() + got, length - got,
                            static_cast<off_t>(position + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

void WindowedFile::Room(size_t length) {
  if (buffer_ && room_ >= length + kPadding) return;
  room_ = length + kPadding;
  buffer_ = std::make_unique_for_overwrite<char[]>(room_);
}

}  // namespace vope
