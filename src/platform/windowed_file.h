// A file read in one pass as a run of windows over its bytes, for the scan:
// a window is mapped from the page cache where it can be, and unmapped when
// the next one is taken, so that the pages read never pile up in the
// process; the file's last bytes, and windows smaller than a page, are
// copied. Unmapping a window makes the host flush the address translations
// of every processor that runs a thread of the process: a process of many
// threads reading at once copies its windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vope {

class WindowedFile {
 public:
  // After the bytes of a window this many more can be read; behind the end
  // of the file they read as 0.
  static constexpr size_t kPadding = 256;

  struct Window {
    const char* data = nullptr;
    size_t size = 0;      // the bytes from the position asked for
    bool at_end = false;  // whether they reach the end of the file
  };

  enum class Windows { kMapped, kCopied };

  // nullptr when the file cannot be opened or is a directory. A window holds
  // about window_size bytes.
  static std::unique_ptr<WindowedFile> Open(const std::string& path, size_t window_size,
                                            Windows windows = Windows::kMapped);
  WindowedFile(int fd, size_t window_size, Windows windows);
  ~WindowedFile();
  WindowedFile(const WindowedFile&) = delete;
  WindowedFile& operator=(const WindowedFile&) = delete;

  // The size of the file when it was opened.
  int64_t Size() const { return size_; }
  // Windows that begin before position end there, where they can: the bytes
  // after it are left to be read by another (a part of the file up to there
  // is what is wanted, and a little more).
  void StopWindowsAt(int64_t position) { stop_at_ = position; }
  // The bytes from position on: at least at_least of them (or all up to the
  // end of the file), as many as the window holds. A window that holds them
  // already serves again; else a new one takes the place of the one before.
  Window Read(int64_t position, size_t at_least);

 private:
  Window NewWindow(int64_t position, size_t at_least);
  Window Map(int64_t position, size_t length);
  Window Copy(int64_t position, size_t length);
  // Room for a copied window of length bytes and the padding.
  void CopyRoom(size_t length);
  void Unmap();

  int fd_;
  size_t window_size_;
  bool mapped_windows_;
  int64_t size_ = 0;
  int64_t stop_at_ = INT64_MAX;
  size_t page_size_;
  void* mapped_ = nullptr;
  size_t mapped_length_ = 0;
  std::unique_ptr<char[]> copy_;  // the copied window
  size_t copy_room_ = 0;
  Window window_;                 // the window given last
  int64_t window_position_ = -1;  // of its first byte
};

}  // namespace vope
