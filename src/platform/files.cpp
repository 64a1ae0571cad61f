#include "platform/files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/charset.h"

namespace vope {

namespace {

// The same file name in the directory with other ASCII letter cases, if one exists.
std::string FindFoldedName(const std::string& host_path) {
  const size_t slash = host_path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : host_path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? host_path : host_path.substr(slash + 1);
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (struct dirent* e = readdir(d)) {
      if (strcasecmp(e->d_name, name.c_str()) == 0) {
        found = (slash == std::string::npos ? "" : dir) + e->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}

}  // namespace

std::unique_ptr<InFile> InFile::Open(const std::string& path, NameCase name_case) {
  const std::string host = HostFromSjis(path);
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && name_case == NameCase::kAnyCase) {
    const std::string folded = FindFoldedName(host);
    if (!folded.empty()) fd = open(folded.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<InFile>(fd);
}

InFile::InFile(int fd) : fd_(fd) {}

InFile::~InFile() {
  close(fd_);
}

bool InFile::Enter() {
  const int64_t start = position_ / static_cast<int64_t>(kBlockSize) * kBlockSize;
  Block* block = nullptr;
  for (Block& b : blocks_) {
    // A block that ended the file is read again: the file may have grown.
    if (b.start == start && b.size == kBlockSize) block = &b;
  }
  if (block == nullptr) {
    block = &blocks_[0];
    for (Block& b : blocks_) {
      if (b.used < block->used) block = &b;
    }
    if (!block->bytes) block->bytes = std::make_unique<char[]>(kBlockSize);
    size_t size = 0;
    while (size < kBlockSize) {
      const ssize_t n = pread(fd_, block->bytes.get() + size, kBlockSize - size,
                              static_cast<off_t>(start + static_cast<int64_t>(size)));
      if (n > 0) {
        size += static_cast<size_t>(n);
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    block->start = start;
    block->size = size;
  }
  block->used = ++clock_;
  const size_t offset = static_cast<size_t>(position_ - start);
  if (offset >= block->size) return false;
  current_ = block;
  next_ = block->bytes.get() + offset;
  end_ = block->bytes.get() + block->size;
  return true;
}

int InFile::ReadByteFromBlock() {
  if (current_ != nullptr) {  // the current block is read to its end
    position_ = current_->start + static_cast<int64_t>(current_->size);
    current_ = nullptr;
    next_ = end_ = nullptr;
  }
  if (!Enter()) return -1;
  return static_cast<unsigned char>(*next_++);
}

bool InFile::ReadLine(std::string& line, size_t max) {
  line.clear();
  while (line.size() < max) {
    const int c = ReadByte();
    if (c < 0) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

std::string InFile::Read(size_t n) {
  std::string out;
  out.reserve(n);
  while (out.size() < n) {
    if (next_ == end_) {
      const int c = ReadByte();  // enters the next block
      if (c < 0) break;
      out += static_cast<char>(c);
      continue;
    }
    const size_t take = std::min(n - out.size(), static_cast<size_t>(end_ - next_));
    out.append(next_, take);
    next_ += take;
  }
  return out;
}

bool InFile::Seek(int64_t position) {
  if (position < 0) return false;
  if (current_ != nullptr && position >= current_->start &&
      position < current_->start + static_cast<int64_t>(current_->size)) {
    next_ = current_->bytes.get() + (position - current_->start);
    return true;
  }
  current_ = nullptr;
  next_ = end_ = nullptr;
  position_ = position;
  return true;
}

int64_t InFile::Tell() const {
  if (current_ == nullptr) return position_;
  return current_->start + (next_ - current_->bytes.get());
}

std::unique_ptr<InFile> InFile::OpenResource(const std::string& path) {
  return Open(path, NameCase::kAnyCase);
}

std::unique_ptr<TextInFile> TextInFile::OpenResource(const std::string& path) {
  auto file = InFile::OpenResource(path);
  if (!file) return nullptr;
  return std::make_unique<TextInFile>(std::move(file));
}

std::unique_ptr<TextInFile> TextInFile::Open(const std::string& path, NameCase name_case) {
  auto file = InFile::Open(path, name_case);
  if (!file) return nullptr;
  return std::make_unique<TextInFile>(std::move(file));
}

int TextInFile::ReadChar() {
  if (at_end_) return -1;
  int c = pushed_back_;
  pushed_back_ = -1;
  if (c < 0) c = file_->ReadByte();
  if (c == 0x1A || c < 0) {
    at_end_ = true;
    return -1;
  }
  if (c == '\r') {
    const int next = file_->ReadByte();
    if (next == '\n') return '\n';
    pushed_back_ = next;
  }
  return c;
}

bool TextInFile::ReadLine(std::string& line, size_t max) {
  line.clear();
  while (line.size() < max) {
    const int c = ReadChar();
    if (c < 0) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

std::unique_ptr<OutFile> OutFile::CreateTemporary(const std::string& path) {
  const std::string host = HostFromSjis(path);
  unlink(host.c_str());
  const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "wb");
  if (f == nullptr) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<OutFile>(f);
}

std::unique_ptr<OutFile> OutFile::Append(const std::string& path) {
  std::FILE* f = std::fopen(HostFromSjis(path).c_str(), "ab");
  if (f == nullptr) return nullptr;
  return std::make_unique<OutFile>(f);
}

OutFile::~OutFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool OutFile::Write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ok_ = false;
  return ok_;
}

bool OutFile::WriteText(std::string_view text) {
  std::string dos;
  dos.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return Write(dos);
}

bool OutFile::Close() {
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed && ok_;
}

std::unique_ptr<SequentialFile> SequentialFile::Open(const std::string& path, int64_t from,
                                                     int64_t to) {
  const int fd = open(HostFromSjis(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return nullptr;
  }
#ifdef POSIX_FADV_SEQUENTIAL
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  return std::make_unique<SequentialFile>(fd, from, to);
}

SequentialFile::~SequentialFile() {
  close(fd_);
}

size_t SequentialFile::Read(char* buffer, size_t size) {
  if (to_ >= 0)
    size = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size), to_ - next_));
  if (size == 0) return 0;
  for (;;) {
    const ssize_t n = pread(fd_, buffer, size, static_cast<off_t>(next_));
    if (n >= 0) {
      next_ += n;
      return static_cast<size_t>(n);
    }
    if (errno != EINTR) return 0;
  }
}

int64_t SequentialFile::FileSize() const {
  struct stat st;
  return fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool FileExists(const std::string& path) {
  return InFile::Open(path) != nullptr;
}

bool RemoveFile(const std::string& path) {
  return unlink(HostFromSjis(path).c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return rename(HostFromSjis(from).c_str(), HostFromSjis(to).c_str()) == 0;
}

std::string ProgramDirectory(const char* argv0) {
  std::string resolved;
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n > 0) {
    resolved.assign(buf, static_cast<size_t>(n));
  } else if (argv0 != nullptr) {
    if (char* real = realpath(argv0, nullptr)) {
      resolved = real;
      std::free(real);
    }
  }
  const size_t slash = resolved.rfind('/');
  if (slash == std::string::npos) return std::string();
  return SjisFromHost(resolved.substr(0, slash + 1));
}

}  // namespace vope
