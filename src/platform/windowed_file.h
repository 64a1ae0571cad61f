// A file read in one pass as a run of windows over its bytes, for the scan:
// each window is read into a buffer of the reader's own, which the next one
// takes over (a mapping of the file would fault where the file is cut short
// under it). The file ends where it ended when it was opened, so that a log
// that its terminal program still writes to is read as it was then; a file
// found cut short ends where it now ends, and says so.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vope {

class WindowedFile {
 public:
  // After the bytes of a window this many more can be read; they read as 0.
  static constexpr size_t kPadding = 256;

  struct Window {
    const char* data = nullptr;
    size_t size = 0;      // the bytes from the position asked for
    bool at_end = false;  // whether they reach the end of the file
  };

  // nullptr when the file cannot be opened for reading (see OpenForReading).
  // A window holds about window_size bytes.
  static std::unique_ptr<WindowedFile> Open(const std::string& path, size_t window_size);
  // Another reader of the same open file, with windows of its own and its
  // buffer taken now; it ends where this one ends.
  std::unique_ptr<WindowedFile> Another(size_t window_size) const;
  WindowedFile(const WindowedFile&) = delete;
  WindowedFile& operator=(const WindowedFile&) = delete;

  // The size of the file when it was opened: its end.
  int64_t Size() const { return file_->size; }
  // Whether a reader of the file found it shorter than that.
  bool CutShort() const { return file_->cut_short.load(std::memory_order_relaxed); }
  // Windows that begin before position end there, where they can: the bytes
  // after it are left to be read by another (a part of the file up to there
  // is what is wanted, and a little more).
  void StopWindowsAt(int64_t position) { stop_at_ = position; }
  // The bytes from position on: at least at_least of them (or all up to the
  // end of the file), as many as the window holds. A window that holds them
  // already serves again; else a new one takes the place of the one before.
  Window Read(int64_t position, size_t at_least);

 private:
  // The open file that the readers share.
  struct OpenFile {
    OpenFile(int fd, int64_t size) : fd(fd), size(size) {}
    ~OpenFile();
    const int fd;
    const int64_t size;
    std::atomic<bool> cut_short{false};
  };

  WindowedFile(std::shared_ptr<OpenFile> file, size_t window_size);
  Window NewWindow(int64_t position, size_t at_least);
  // Room for a window of length bytes and the padding.
  void Room(size_t length);
  // Reads length bytes from position into the buffer; the count read.
  size_t ReadInto(int64_t position, size_t length);

  std::shared_ptr<OpenFile> file_;
  size_t window_size_;
  int64_t end_;  // the file's size when opened, or where this reader found it cut short
  int64_t stop_at_ = INT64_MAX;
  std::unique_ptr<char[]> buffer_;
  size_t room_ = 0;
  Window window_;                 // the window given last
  int64_t window_position_ = -1;  // of its first byte
};

}  // namespace vope
