/*
 * Serves byte ranges of one open file from a single current window. Read hands out the rest of
 * that window while it suffices; otherwise it drops the window and NewWindow maps pages of the
 * file or copies into a buffer kept for reuse. Data pointers from an earlier Read hold only until
 * a later one takes a new window.
 */
#include "platform/windowed_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace vope {

namespace {

size_t RoundUp(size_t n, size_t multiple) {
  return (n + multiple - 1) / multiple * multiple;
}

// The size of the file now, -1 when it cannot be told.
int64_t CurrentSize(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace

std::unique_ptr<WindowedFile> WindowedFile::Open(const std::string& path, size_t window_size,
                                                 Windows windows) {
  const int fd = OpenForReading(path);
  if (fd < 0) return nullptr;
  return std::make_unique<WindowedFile>(fd, window_size, windows);
}

// Takes over fd, which the destructor closes.
WindowedFile::WindowedFile(int fd, size_t window_size, Windows windows)
    : fd_(fd),
      window_size_(std::max<size_t>(window_size, 1)),
      mapped_windows_(windows == Windows::kMapped),
      size_(CurrentSize(fd)),
      page_size_(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
  if (!mapped_windows_) CopyRoom(window_size_);
}

WindowedFile::~WindowedFile() {
  Unmap();
  close(fd_);
}

WindowedFile::Window WindowedFile::Read(int64_t position, size_t at_least) {
  if (window_position_ >= 0 && position >= window_position_) {
    const size_t skip = static_cast<size_t>(position - window_position_);
    // Once the window reaches the end of the file, a rest shorter than at_least serves too, even
    // an empty one.
    if (skip <= window_.size && (window_.size - skip >= at_least || window_.at_end)) {
      return Window{window_.data + skip, window_.size - skip, window_.at_end};
    }
  }
  Unmap();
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
  // The caller's need outranks the stop: with a stop at 10000, position 9000 leaves 1000 bytes,
  // yet an at_least of 2000 gives 2000.
  length = std::max(length, at_least);
  // Mapped only while the padding after the window lies within the file as
  // it is now: a page behind its end cannot be read.
  const int64_t end = position + static_cast<int64_t>(length + kPadding);
  // The size is asked anew for each new window, as the file may have shrunk since it was opened; a
  // failed query gives -1, which rules mapping out.
  if (mapped_windows_ && window_size_ >= page_size_ && end <= std::min(size_, CurrentSize(fd_))) {
    const Window window = Map(position, length);
    if (window.data != nullptr) return window;
  }
  return Copy(position, length);
}

WindowedFile::Window WindowedFile::Map(int64_t position, size_t length) {
  // mmap takes offsets at page boundaries only. With 4096-byte pages, position 5000 maps from 4096
  // and before is 904; a length of 4096 plus the padding makes 5256 bytes, rounded up to 8192.
  const int64_t start = position - position % static_cast<int64_t>(page_size_);
  const size_t before = static_cast<size_t>(position - start);
  const size_t mapped = RoundUp(before + length + kPadding, page_size_);
  void* p = mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(start));
  // The null data pointer makes NewWindow copy instead.
  if (p == MAP_FAILED) return Window{};
  madvise(p, mapped, MADV_SEQUENTIAL);
  mapped_ = p;
  mapped_length_ = mapped;
  return Window{static_cast<const char*>(p) + before, length, false};
}

WindowedFile::Window WindowedFile::Copy(int64_t position, size_t length) {
  // No more than the file holds, as far as it is known: a small file needs a
  // small buffer. When it has grown, the next window reads on.
  const int64_t left = std::max<int64_t>(size_ - position, 0);
  // The one byte more shows the end: with 10 bytes left, length is 11, got stops at 10 and at_end
  // comes out true.
  if (static_cast<int64_t>(length) > left) length = static_cast<size_t>(left) + 1;
  CopyRoom(length);
  size_t got = 0;
  while (got < length) {
    const ssize_t n = pread(fd_, copy_.get() + got, length - got,
                            static_cast<off_t>(position + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // got is at most length, so the room made above holds the padding too.
  std::memset(copy_.get() + got, 0, kPadding);
  return Window{copy_.get(), got, got < length};
}

void WindowedFile::CopyRoom(size_t length) {
  // The buffer never shrinks, and growing it drops the old bytes, so room is made before copying.
  if (copy_room_ >= length + kPadding) return;
  copy_room_ = length + kPadding;
  copy_ = std::make_unique_for_overwrite<char[]>(copy_room_);
}

void WindowedFile::Unmap() {
  // Null when the last window was copied: there is nothing to undo.
  if (mapped_ == nullptr) return;
  munmap(mapped_, mapped_length_);
  mapped_ = nullptr;
}

}  // namespace vope
