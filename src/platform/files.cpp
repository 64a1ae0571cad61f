#include "platform/files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/charset.h"
#include "platform/directories.h"

namespace vope {

namespace {

// Why a file of this status is no file to read: a directory (EISDIR), or not
// a regular file (a FIFO, a device, a socket: opening one may wait for a
// writer, reading one may never end); 0 for a regular file.
int NotAFileToRead(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return S_ISREG(st.st_mode) ? 0 : kNotRegularFile;
}

// Whether a regular file's size tells what it holds: the host's files of
// /proc say 0 and hold bytes that change as they are read.
bool SizeTellsItsBytes(int fd, const struct stat& st) {
  if (st.st_size != 0) return true;
  char byte;
  return pread(fd, &byte, 1, 0) <= 0;
}

// A descriptor of the host's file opened for reading (closed on exec), with
// its status in st; -1 when it cannot be opened or is no file to read (errno
// says why). What is not a regular file is never opened, or, when it takes
// the name's place between the look and the open, opened without waiting.
int OpenHostForReading(const std::string& host, struct stat& st) {
  if (stat(host.c_str(), &st) == 0 && NotAFileToRead(st) != 0) {
    errno = NotAFileToRead(st);
    return -1;
  }
  const int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  int error = fstat(fd, &st) != 0 ? errno : NotAFileToRead(st);
  if (error == 0 && !SizeTellsItsBytes(fd, st)) error = kNotRegularFile;
  if (error != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// OpenHostForReading of the path's host name, or of the name that differs
// from it in letter case only where the name is looked for so.
int OpenNamedForReading(const std::string& path, NameCase name_case, struct stat& st) {
  const std::string host = HostFromSjis(path);
  int fd = OpenHostForReading(host, st);
  if (fd < 0 && errno == ENOENT && name_case == NameCase::kAnyCase) {
    const std::string folded = FindFoldedName(host);
    if (!folded.empty()) fd = OpenHostForReading(folded, st);
  }
  return fd;
}

}  // namespace

std::unique_ptr<InFile> InFile::Open(const std::string& path, NameCase name_case) {
  struct stat st;
  const int fd = OpenNamedForReading(path, name_case, st);
  if (fd < 0) return nullptr;
  return std::make_unique<InFile>(fd, static_cast<int64_t>(st.st_size));
}

InFile::InFile(int fd, int64_t end) : fd_(fd), file_end_(end) {}

InFile::~InFile() {
  if (fd_ >= 0) close(fd_);
}

bool InFile::Enter() {
  if (fd_ < 0) {  // a file made from bytes: one block that holds them all
    Block& block = blocks_[0];
    block.start = 0;
    block.size = bytes_.size();
    block.bytes = bytes_.data();
    if (position_ >= static_cast<int64_t>(block.size)) return false;
    current_ = &block;
    next_ = block.bytes + position_;
    end_ = block.bytes + block.size;
    return true;
  }
  const int64_t start = position_ / static_cast<int64_t>(kBlockSize) * kBlockSize;
  Block* block = nullptr;
  for (Block& b : blocks_) {
    if (b.start == start) block = &b;
  }
  if (block == nullptr) {
    block = &blocks_[0];
    for (Block& b : blocks_) {
      if (b.used < block->used) block = &b;
    }
    ReadBlock(*block, start);
  }
  block->used = ++clock_;
  const size_t offset = static_cast<size_t>(position_ - start);
  if (offset >= block->size) return false;
  current_ = block;
  next_ = block->bytes + offset;
  end_ = block->bytes + block->size;
  return true;
}

void InFile::ReadBlock(Block& block, int64_t start) {
  // What the file held behind start when it was opened: bytes written since
  // are read by the next open. A file cut short since gives what it holds.
  const size_t wanted = static_cast<size_t>(std::clamp<int64_t>(file_end_ - start, 0, kBlockSize));
  if (block.capacity < wanted) {
    block.storage = std::make_unique_for_overwrite<char[]>(wanted);
    block.capacity = wanted;
  }
  size_t size = 0;
  while (size < wanted) {
    const ssize_t n = pread(fd_, block.storage.get() + size, wanted - size,
                            static_cast<off_t>(start + static_cast<int64_t>(size)));
    if (n > 0) {
      size += static_cast<size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  block.bytes = block.storage.get();
  block.start = start;
  block.size = size;
}

int InFile::ReadByteFromBlock() {
  if (at_end_) return -1;
  if (current_ != nullptr) {  // the current block is read to its end
    position_ = current_->start + static_cast<int64_t>(current_->size);
    current_ = nullptr;
    next_ = end_ = nullptr;
  }
  if (!Enter()) {
    at_end_ = true;
    return -1;
  }
  return static_cast<unsigned char>(*next_++);
}

namespace {

// A line of either kind of file, read with its read of one character (-1 at
// the end of the file). take_run(line, room) appends at once what of the line
// the file has at hand, at most room bytes and up to its LF, and returns
// whether it took the LF; it appends nothing when no run is at hand.
template <typename ReadCharacter, typename TakeRun>
bool ReadLineWith(ReadCharacter read, TakeRun take_run, std::string& line, size_t max) {
  line.clear();
  while (line.size() < max) {
    const size_t before = line.size();
    if (take_run(line, max - line.size())) break;
    if (line.size() > before) continue;
    const int c = read();
    if (c < 0) break;
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

template <typename ReadCharacter>
void SkipRestOfLineWith(ReadCharacter read, const std::string& piece) {
  if (!piece.empty() && piece.back() == '\n') return;
  for (int c = read(); c >= 0 && c != '\n'; c = read()) {
  }
}

}  // namespace

bool InFile::ReadLine(std::string& line, size_t max) {
  // The bytes up to the LF are taken from the current block at once.
  auto take_run = [this](std::string& out, size_t room) {
    if (next_ == end_) return false;  // the next block is entered by a byte's read
    room = std::min(room, static_cast<size_t>(end_ - next_));
    const char* lf = static_cast<const char*>(std::memchr(next_, '\n', room));
    const size_t take = lf == nullptr ? room : static_cast<size_t>(lf - next_) + 1;
    out.append(next_, take);
    next_ += take;
    return lf != nullptr;
  };
  return ReadLineWith([this] { return ReadByte(); }, take_run, line, max);
}

void InFile::SkipRestOfLine(const std::string& piece) {
  SkipRestOfLineWith([this] { return ReadByte(); }, piece);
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

std::string InFile::ReadToEnd() {
  std::string out;
  for (int c = ReadByte(); c >= 0; c = ReadByte()) {  // enters the next block
    out += static_cast<char>(c);
    out.append(next_, static_cast<size_t>(end_ - next_));
    next_ = end_;
  }
  return out;
}

void InFile::EndAt(int64_t end) {
  if (fd_ < 0 || end >= file_end_) return;
  // The blocks held may hold bytes behind the new end.
  position_ = Tell();
  current_ = nullptr;
  next_ = end_ = nullptr;
  for (Block& b : blocks_) b.start = -1;
  file_end_ = end;
}

bool InFile::Seek(int64_t position) {
  if (position < 0) return false;
  at_end_ = false;
  if (current_ != nullptr && position >= current_->start &&
      position < current_->start + static_cast<int64_t>(current_->size)) {
    next_ = current_->bytes + (position - current_->start);
    return true;
  }
  current_ = nullptr;
  next_ = end_ = nullptr;
  position_ = position;
  return true;
}

int64_t InFile::Tell() const {
  if (current_ == nullptr) return position_;
  return current_->start + (next_ - current_->bytes);
}

std::unique_ptr<InFile> InFile::OpenResource(const std::string& path) {
  auto file = Open(path, NameCase::kAnyCase);
  if (!file) return nullptr;
  std::string bytes = file->ReadToEnd();
  if (IsUtf8Text(bytes)) return FromBytes(SjisFromUtf8(bytes));
  file->Seek(0);
  return file;
}

std::unique_ptr<InFile> InFile::FromBytes(std::string bytes) {
  auto file = std::make_unique<InFile>(-1);
  file->bytes_ = std::move(bytes);
  return file;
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

void TextInFile::SkipRestOfLine(const std::string& piece) {
  SkipRestOfLineWith([this] { return ReadChar(); }, piece);
}

bool TextInFile::ReadLine(std::string& line, size_t max) {
  // Each character goes through ReadChar (CR LF, the end at 0x1A): no run.
  return ReadLineWith([this] { return ReadChar(); }, [](std::string&, size_t) { return false; },
                      line, max);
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

std::unique_ptr<OutFile> OutFile::AppendTemporary(const std::string& path) {
  const int fd = open(HostFromSjis(path).c_str(),
                      O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, "ab");
  if (f == nullptr) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<OutFile>(f);
}

OutFile::~OutFile() {
  if (file_ != nullptr) std::fclose(file_);
}

void OutFile::Failed() {
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

bool OutFile::Write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Failed();
  return error_ == 0;
}

bool OutFile::Close() {
  if (std::fclose(file_) != 0) Failed();
  file_ = nullptr;
  return error_ == 0;
}

std::string WithCrLf(std::string_view text) {
  std::string dos;
  dos.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return dos;
}

std::string WithLfLineEnds(std::string_view text) {
  std::string lf;
  lf.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

namespace {

constexpr const char* kReplacementSuffix = ".new";

// Writes all the bytes to the descriptor; the error of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

FileStatus StatusOf(bool ok) {
  return FileStatus{ok ? 0 : (errno != 0 ? errno : EIO)};
}

// A file that took part of a piece goes back to what it was: removed when the
// append created it, else cut to its old size (size < 0: not a regular file,
// which has no size to go back to). What cannot be cut away stays; the
// append's error has said that the piece failed.
void CutBack(const std::string& host, bool existed, off_t size) {
  if (!existed) {
    unlink(host.c_str());
  } else if (size >= 0) {
    [[maybe_unused]] const int cut = truncate(host.c_str(), size);
  }
}

}  // namespace

FileStatus WriteTemporaryFile(const std::string& path, std::string_view bytes) {
  const std::string fresh = path + kReplacementSuffix;
  auto file = OutFile::CreateTemporary(fresh);
  if (!file) return StatusOf(false);
  file->Write(bytes);
  file->Close();
  FileStatus status = file->status();
  if (status) status = RenameFile(fresh, path);
  if (!status) DeleteFile(fresh);
  return status;
}

namespace {

// The renames in a directory reach the disk.
void SyncDirectory(const std::string& host_file) {
  const size_t slash = host_file.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : host_file.substr(0, slash + 1);
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

Replacement::Replacement(const std::string& path, std::string_view bytes)
    : host_(HostFromSjis(FileBehindLinks(path))) {
  struct stat st;
  const bool existed = stat(host_.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) {
    error_ = EISDIR;
    return;
  }
  fresh_ = host_ + kReplacementSuffix;
  unlink(fresh_.c_str());
  // A new file takes the permissions the user's files get; a replacement those of the file.
  const int fd = open(fresh_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      existed ? 0600 : 0666);
  if (fd < 0) {
    error_ = StatusOf(false).error;
    fresh_.clear();
    return;
  }
  error_ = WriteAll(fd, bytes);
  if (error_ == 0 && existed && fchmod(fd, st.st_mode & 07777) != 0) error_ = errno;
  if (error_ == 0 && fsync(fd) != 0) error_ = errno;
  if (close(fd) != 0 && error_ == 0) error_ = errno;
}

Replacement::~Replacement() {
  if (!fresh_.empty()) unlink(fresh_.c_str());
}

FileStatus Replacement::Commit() {
  if (error_ == 0 && rename(fresh_.c_str(), host_.c_str()) != 0) error_ = errno;
  if (error_ != 0) return status();
  fresh_.clear();
  SyncDirectory(host_);
  return FileStatus{};
}

FileStatus ReplaceFile(const std::string& path, std::string_view bytes) {
  Replacement replacement(path, bytes);
  return replacement.Commit();
}

std::string FileBehindLinks(const std::string& path) {
  // As the host does, a chain of more links than this ends the walk.
  constexpr int kMostLinks = 40;
  std::string host = HostFromSjis(path);
  for (int i = 0; i < kMostLinks; ++i) {
    char target[PATH_MAX];
    const ssize_t n = readlink(host.c_str(), target, sizeof(target) - 1);
    if (n <= 0) break;
    std::string next(target, static_cast<size_t>(n));
    const size_t slash = host.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = host.substr(0, slash + 1) + next;
    host = next;
  }
  return SjisPathFromHost(host);
}

int HardLinkCount(const std::string& path) {
  struct stat st;
  if (stat(HostFromSjis(path).c_str(), &st) != 0) return 0;
  return static_cast<int>(st.st_nlink);
}

FileStatus AppendTemporaryFile(const std::string& path, std::string_view bytes) {
  auto file = OutFile::AppendTemporary(path);
  if (!file) return StatusOf(false);
  file->Write(bytes);
  file->Close();
  return file->status();
}

FileStatus AppendWhole(const std::string& path, std::string_view bytes, FileOwner owner) {
  const std::string host = HostFromSjis(path);
  const bool own = owner == FileOwner::kProgram;
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (own ? O_NOFOLLOW : 0);
  bool existed = true;
  int fd = open(host.c_str(), flags);
  if (fd < 0 && errno == ENOENT) {
    existed = false;
    fd = open(host.c_str(), flags | O_CREAT | O_EXCL, own ? 0600 : 0666);
  }
  if (fd < 0) return StatusOf(false);
  struct stat st;
  const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  int error = WriteAll(fd, bytes);
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) CutBack(host, existed, regular ? st.st_size : -1);
  return FileStatus{error};
}

namespace {

// The reasons a box gives for the errors a user can mend; others as the host words them.
struct ErrorReason {
  int error;
  const char* text;
};
constexpr ErrorReason kErrorReasons[] = {
    {ENOSPC, "ディスクに空きがありません。"},
    {EDQUOT, "ディスクの割り当てを使い切りました。"},
    {EFBIG, "ファイルが大きすぎます。"},
    {EACCES, "書き込みが許されていません。"},
    {EPERM, "書き込みが許されていません。"},
    {EROFS, "読み出し専用のディスクです。"},
    {ENOENT, "ディレクトリがありません。"},
    {ENOTDIR, "ディレクトリがありません。"},
    {EISDIR, "同じ名前のディレクトリがあります。"},
    {ELOOP, "シンボリックリンクです。"},
    {EIO, "入出力エラーです。"},
    {EINVAL, "この種類のファイルには書き込めません。"},
};

// Where a read's reason is not a write's.
constexpr ErrorReason kReadErrorReasons[] = {
    {EACCES, "読み出しが許されていません。"},
    {EPERM, "読み出しが許されていません。"},
    {kNotRegularFile, "通常のファイルではありません。"},
};

template <size_t N>
const char* ReasonIn(const ErrorReason (&reasons)[N], int error) {
  for (const ErrorReason& r : reasons) {
    if (r.error == error) return r.text;
  }
  return nullptr;
}

}  // namespace

std::string FileErrorText(int error) {
  if (const char* text = ReasonIn(kErrorReasons, error)) return text;
  return SjisFromHost(std::strerror(error));
}

std::string ReadErrorText(int error) {
  if (const char* text = ReasonIn(kReadErrorReasons, error)) return text;
  return FileErrorText(error);
}

int OpenForReading(const std::string& path) {
  struct stat st;
  return OpenHostForReading(HostFromSjis(path), st);
}

int ReadFailureOf(const std::string& path) {
  struct stat st;
  const int fd = OpenNamedForReading(path, NameCase::kAnyCase, st);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

std::unique_ptr<SequentialFile> SequentialFile::Open(const std::string& path, int64_t from,
                                                     int64_t to) {
  const int fd = OpenForReading(path);
  if (fd < 0) return nullptr;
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

bool OpensForReading(const std::string& path) {
  return InFile::Open(path) != nullptr;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  auto file = InFile::Open(path);
  if (!file) return false;
  bytes = file->ReadToEnd();
  return true;
}

bool ReadOwnTextFile(const std::string& path, std::string& text) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  text = WithLfLineEnds(bytes);
  return true;
}

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(HostFromSjis(path).c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(HostFromSjis(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectories(const std::string& dir) {
  const std::string host = HostFromSjis(dir);
  // Each directory on the way, from the first below the root.
  for (size_t slash = host.find('/', 1);; slash = host.find('/', slash + 1)) {
    const std::string part = host.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  return IsDirectory(dir);
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (stat(HostFromSjis(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool DeleteFile(const std::string& path) {
  return unlink(HostFromSjis(path).c_str()) == 0;
}

FileStatus RenameFile(const std::string& from, const std::string& to) {
  return StatusOf(rename(HostFromSjis(from).c_str(), HostFromSjis(to).c_str()) == 0);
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
