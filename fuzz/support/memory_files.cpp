/*
 * Answers the C library's file calls out of process memory for the files of one directory. A path
 * call asks NameOf whether the path names such a file, while a descriptor call looks only at the
 * number, and what is not in memory goes on through LIBC. Names lead to shared MemoryFile objects
 * and descriptors to OpenFile entries, all kept in one Memory under one mutex. Streams are cookies
 * around a descriptor and come back through the replaced read, write, lseek and close.
 * HoldInMemory has to run first, as no path matches before it.
 */
#include "support/memory_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/libc.h"

namespace vope::fuzz {
namespace {

// Descriptors of memory files: far above any the kernel gives out.
constexpr int kFirstMemoryFd = 1 << 29;

struct MemoryFile {
  // Never in the string's own small buffer: a file costs one allocation
  // whatever its size, so that the fuzzer, which counts allocations and frees
  // of an input, sees none left over where one input's file is larger than
  // the last one's.
  MemoryFile() { bytes.reserve(kFirstCapacity); }
  // Has to stay above what std::string holds inline (15 bytes in libstdc++), or the reserve would
  // allocate nothing.
  static constexpr size_t kFirstCapacity = 64;
  std::string bytes;
};

// One opening of a file: two openings of the same name share the bytes, but each has its own
// offset and access mode.
struct OpenFile {
  std::shared_ptr<MemoryFile> file;  // kept while open, also once removed
  int flags = 0;
  off_t offset = 0;
};

// A listing of the directory: its names as they were at the opening.
struct Listing {
  std::vector<std::string> names;
  // Index of the name the next readdir returns; equal to names.size() at the end.
  size_t next = 0;
  dirent entry{};
};

// The lock guards every field. It is not recursive, so code holding it must not call a replaced
// function that takes it again.
struct Memory {
  std::mutex lock;
  std::string dir;                                           // empty while nothing is held
  std::map<std::string, std::shared_ptr<MemoryFile>> files;  // by name in dir
  std::unordered_map<int, OpenFile> open;
  // Only ever counts up, so a descriptor used after its close gets EBADF and never reaches a file
  // opened later.
  int next_fd = kFirstMemoryFd;
  std::unordered_map<FILE*, int> streams;  // the streams on memory files, with their descriptor
  std::unordered_map<DIR*, std::unique_ptr<Listing>> listings;
};

Memory& TheMemory() {
  static Memory* const memory = new Memory;  // used until the very end
  return *memory;
}

bool IsMemoryFd(int fd) {
  return fd >= kFirstMemoryFd;
}

// The name in the directory that the path is, or empty.
std::string NameOf(const Memory& m, const char* path) {
  // With dir "/w/", the path "/w/a.log" gives "a.log", while "/w/" and "/w/sub/a" give nothing and
  // so go to the disk. The match is by text alone: a relative path or "/w//a.log" is not
  // recognised either.
  if (m.dir.empty() || path == nullptr) return {};
  const std::string_view p(path);
  if (p.size() <= m.dir.size() || p.compare(0, m.dir.size(), m.dir) != 0) return {};
  const std::string_view name = p.substr(m.dir.size());
  if (name.find('/') != std::string_view::npos || name == "." || name == "..") return {};
  return std::string(name);
}

int Failed(int error) {
  errno = error;
  return -1;
}

void FillStat(const MemoryFile& file, struct stat* st) {
  // Device, inode and times stay 0 for every memory file, so they cannot tell two files apart or
  // show a change.
  memset(st, 0, sizeof(*st));
  st->st_mode = S_IFREG | 0600;
  st->st_nlink = 1;
  st->st_uid = getuid();
  st->st_gid = getgid();
  st->st_size = static_cast<off_t>(file.bytes.size());
  st->st_blksize = 4096;
  // Blocks of 512 bytes, rounded up: 0 bytes take 0 blocks, 512 take 1 and 513 take 2.
  st->st_blocks = static_cast<blkcnt_t>((file.bytes.size() + 511) / 512);
}

// The caller holds the lock. The creation mode is not passed in, since FillStat reports 0600 for
// every file.
int OpenMemory(Memory& m, const std::string& name, int flags) {
  auto found = m.files.find(name);
  if (found == m.files.end()) {
    if ((flags & O_CREAT) == 0) return Failed(ENOENT);
    found = m.files.emplace(name, std::make_shared<MemoryFile>()).first;
  } else if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
    return Failed(EEXIST);
  }
  if ((flags & O_DIRECTORY) != 0) return Failed(ENOTDIR);
  // Clears the shared bytes, so descriptors already open on the file see it empty too, with their
  // offsets unchanged.
  if ((flags & O_TRUNC) != 0 && (flags & O_ACCMODE) != O_RDONLY) found->second->bytes.clear();
  const int fd = m.next_fd++;
  m.open[fd] = OpenFile{found->second, flags, 0};
  return fd;
}

MemoryFile* FileNamed(Memory& m, const std::string& name) {
  const auto found = m.files.find(name);
  return found == m.files.end() ? nullptr : found->second.get();
}

// The pointer is good only while the lock is held, because a close on another thread erases the
// entry.
OpenFile* Find(Memory& m, int fd) {
  const auto found = m.open.find(fd);
  return found == m.open.end() ? nullptr : &found->second;
}

ssize_t ReadAt(const OpenFile& f, void* buffer, size_t size, off_t at) {
  if ((f.flags & O_ACCMODE) == O_WRONLY) return Failed(EBADF);
  const std::string& bytes = f.file->bytes;
  if (at < 0) return Failed(EINVAL);
  // At or past the end is end of file, not an error. Before it the read may be short: 8 bytes
  // asked at 6 of a 10-byte file give 4.
  if (static_cast<size_t>(at) >= bytes.size()) return 0;
  const size_t n = std::min(size, bytes.size() - static_cast<size_t>(at));
  memcpy(buffer, bytes.data() + at, n);
  return static_cast<ssize_t>(n);
}

ssize_t WriteAt(OpenFile& f, const void* buffer, size_t size) {
  if ((f.flags & O_ACCMODE) == O_RDONLY) return Failed(EBADF);
  std::string& bytes = f.file->bytes;
  // Appending moves to the current end at every write, so writers sharing a file through several
  // descriptors do not overwrite each other.
  if ((f.flags & O_APPEND) != 0) f.offset = static_cast<off_t>(bytes.size());
  const size_t at = static_cast<size_t>(f.offset);
  // A write past the end fills the gap with zero bytes: 3 bytes at offset 10 of a 4-byte file make
  // it 13 long, with 4 to 9 zero. A write inside the file never shortens it.
  if (bytes.size() < at + size) bytes.resize(at + size);
  memcpy(bytes.data() + at, buffer, size);
  f.offset += static_cast<off_t>(size);
  return static_cast<ssize_t>(size);
}

// A stream on a memory file, through its descriptor.
ssize_t StreamRead(void* cookie, char* buffer, size_t size) {
  return read(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), buffer, size);
}
ssize_t StreamWrite(void* cookie, const char* buffer, size_t size) {
  const ssize_t n = write(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), buffer, size);
  // fopencookie wants 0, not a negative count, from a write that failed.
  return n < 0 ? 0 : n;
}
int StreamSeek(void* cookie, off64_t* offset, int whence) {
  const off_t at = lseek(static_cast<int>(reinterpret_cast<intptr_t>(cookie)), *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}
int StreamClose(void* cookie) {
  const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
  Memory& m = TheMemory();
  {
    // The entry goes before the stream is freed: a later stream at the same address would
    // otherwise get this descriptor from fileno. The lock is let go before close, which takes it
    // itself.
    std::lock_guard<std::mutex> hold(m.lock);
    for (auto it = m.streams.begin(); it != m.streams.end(); ++it) {
      if (it->second == fd) {
        m.streams.erase(it);
        break;
      }
    }
  }
  return close(fd);
}

FILE* StreamOn(int fd, const char* mode) {
  // The descriptor itself, cast to a pointer, is the cookie, so there is nothing to free. On
  // failure it stays open and remains the caller's to close.
  FILE* stream = fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), mode,
                             {StreamRead, StreamWrite, StreamSeek, StreamClose});
  if (stream == nullptr) return nullptr;
  Memory& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  m.streams[stream] = fd;
  return stream;
}

// The open flags for an fopen mode: "r+" gives O_RDWR, "wx" gives O_WRONLY with O_CREAT, O_TRUNC
// and O_EXCL. An unknown first letter gives -1, which fopen reports as EINVAL.
int FlagsOfMode(const char* mode) {
  const bool plus = strchr(mode, '+') != nullptr;
  int flags = 0;
  switch (mode[0]) {
    case 'r':
      flags = plus ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      break;
    case 'a':
      flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      return -1;
  }
  if (strchr(mode, 'x') != nullptr) flags |= O_EXCL;
  return flags;
}

}  // namespace

void HoldInMemory(const std::string& dir) {
  Memory& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  // Changes only the prefix that paths are matched against; files already held keep their names
  // and bytes.
  m.dir = dir;
}

bool PutInMemory(const std::string& path, std::string_view bytes) {
  Memory& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  const std::string name = NameOf(m, path.c_str());
  if (name.empty()) return false;
  auto file = std::make_shared<MemoryFile>();
  file->bytes = bytes;
  // Puts a new object under the name instead of changing the old one, so descriptors open on the
  // old file go on reading its old bytes.
  m.files[name] = std::move(file);
  return true;
}

}  // namespace vope::fuzz

using vope::fuzz::TheMemory;

extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  auto& m = TheMemory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    const std::string name = vope::fuzz::NameOf(m, path);
    if (!name.empty()) return vope::fuzz::OpenMemory(m, name, flags);
  }
  return LIBC(open)(path, flags, mode);
}

int close(int fd) {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(close)(fd);
  auto& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  // Drops this opening's share of the file; if the name was removed meanwhile and no other opening
  // is left, the bytes are freed here.
  return m.open.erase(fd) == 1 ? 0 : vope::fuzz::Failed(EBADF);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t at) {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(pread)(fd, buffer, size, at);
  auto& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  const auto* f = vope::fuzz::Find(m, fd);
  return f == nullptr ? vope::fuzz::Failed(EBADF) : vope::fuzz::ReadAt(*f, buffer, size, at);
}

ssize_t read(int fd, void* buffer, size_t size) {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(read)(fd, buffer, size);
  auto& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  auto* f = vope::fuzz::Find(m, fd);
  if (f == nullptr) return vope::fuzz::Failed(EBADF);
  // Unlike pread, reads at the descriptor's own offset and then moves it by what was really read,
  // so a short read leaves it at the end.
  const ssize_t n = vope::fuzz::ReadAt(*f, buffer, size, f->offset);
  if (n > 0) f->offset += n;
  return n;
}

ssize_t write(int fd, const void* buffer, size_t size) {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(write)(fd, buffer, size);
  auto& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  auto* f = vope::fuzz::Find(m, fd);
  return f == nullptr ? vope::fuzz::Failed(EBADF) : vope::fuzz::WriteAt(*f, buffer, size);
}

off_t lseek(int fd, off_t offset, int whence) noexcept {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(lseek)(fd, offset, whence);
  auto& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  auto* f = vope::fuzz::Find(m, fd);
  if (f == nullptr) return vope::fuzz::Failed(EBADF);
  const off_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? f->offset
                     : whence == SEEK_END ? static_cast<off_t>(f->file->bytes.size())
                                          : -1;
  // An unknown whence arrives here as -1. In a 100-byte file, SEEK_END with -10 gives 90 and with
  // -101 fails; a place past the end is allowed and does not grow the file.
  if (base < 0 || base + offset < 0) return vope::fuzz::Failed(EINVAL);
  f->offset = base + offset;
  return f->offset;
}

int fstat(int fd, struct stat* st) noexcept {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(fstat)(fd, st);
  auto& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  const auto* f = vope::fuzz::Find(m, fd);
  if (f == nullptr) return vope::fuzz::Failed(EBADF);
  vope::fuzz::FillStat(*f->file, st);
  return 0;
}

int fsync(int fd) {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(fsync)(fd);
  auto& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  return vope::fuzz::Find(m, fd) == nullptr ? vope::fuzz::Failed(EBADF) : 0;
}

int ftruncate(int fd, off_t size) noexcept {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(ftruncate)(fd, size);
  auto& m = TheMemory();
  std::lock_guard<std::mutex> hold(m.lock);
  auto* f = vope::fuzz::Find(m, fd);
  if (f == nullptr) return vope::fuzz::Failed(EBADF);
  if (size < 0 || (f->flags & O_ACCMODE) == O_RDONLY) return vope::fuzz::Failed(EINVAL);
  // Growing adds zero bytes. The offset stays, even when it now lies past the end.
  f->file->bytes.resize(static_cast<size_t>(size));
  return 0;
}

int posix_fadvise(int fd, off_t offset, off_t length, int advice) noexcept {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(posix_fadvise)(fd, offset, length, advice);
  return 0;
}

int flock(int fd, int operation) noexcept {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(flock)(fd, operation);
  return 0;  // one process: every lock is had
}

int stat(const char* path, struct stat* st) noexcept {
  auto& m = TheMemory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    const std::string name = vope::fuzz::NameOf(m, path);
    if (!name.empty()) {
      const auto* file = vope::fuzz::FileNamed(m, name);
      // A name in the directory is never looked up on the disk, so a disk file of that name stays
      // hidden.
      if (file == nullptr) return vope::fuzz::Failed(ENOENT);
      vope::fuzz::FillStat(*file, st);
      return 0;
    }
  }
  return LIBC(stat)(path, st);
}

int lstat(const char* path, struct stat* st) noexcept {
  {
    auto& m = TheMemory();
    std::lock_guard<std::mutex> hold(m.lock);
    // The block ends before stat is called, since stat takes the same lock and would wait for it
    // forever.
    if (vope::fuzz::NameOf(m, path).empty()) return LIBC(lstat)(path, st);
  }
  return stat(path, st);  // a memory file is never a link
}

int unlink(const char* path) noexcept {
  auto& m = TheMemory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    const std::string name = vope::fuzz::NameOf(m, path);
    // Only the name goes; openings hold their own share of the file and can still read and write
    // it.
    if (!name.empty()) return m.files.erase(name) == 1 ? 0 : vope::fuzz::Failed(ENOENT);
  }
  return LIBC(unlink)(path);
}

int truncate(const char* path, off_t size) noexcept {
  auto& m = TheMemory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    const std::string name = vope::fuzz::NameOf(m, path);
    if (!name.empty()) {
      auto* file = vope::fuzz::FileNamed(m, name);
      if (file == nullptr) return vope::fuzz::Failed(ENOENT);
      if (size < 0) return vope::fuzz::Failed(EINVAL);
      file->bytes.resize(static_cast<size_t>(size));
      return 0;
    }
  }
  return LIBC(truncate)(path, size);
}

int rename(const char* from, const char* to) noexcept {
  auto& m = TheMemory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    const std::string name_from = vope::fuzz::NameOf(m, from);
    const std::string name_to = vope::fuzz::NameOf(m, to);
    // One side in memory and the other on the disk is answered like a move between file systems,
    // which rename does not do.
    if (name_from.empty() != name_to.empty()) return vope::fuzz::Failed(EXDEV);
    if (!name_from.empty()) {
      const auto found = m.files.find(name_from);
      if (found == m.files.end()) return vope::fuzz::Failed(ENOENT);
      // A share is taken before the erase, which would otherwise free a file nobody has open.
      // Erasing first also lets a rename onto the same name keep the file.
      auto file = found->second;
      m.files.erase(found);
      m.files[name_to] = std::move(file);
      return 0;
    }
  }
  return LIBC(rename)(from, to);
}

FILE* fdopen(int fd, const char* mode) noexcept {
  if (!vope::fuzz::IsMemoryFd(fd)) return LIBC(fdopen)(fd, mode);
  // The mode shapes only the stream; whether bytes may be read or written still goes by the flags
  // the descriptor was opened with.
  return vope::fuzz::StreamOn(fd, mode);
}

FILE* fopen(const char* path, const char* mode) {
  bool in_memory = false;
  {
    auto& m = TheMemory();
    std::lock_guard<std::mutex> hold(m.lock);
    in_memory = !vope::fuzz::NameOf(m, path).empty();
  }
  if (!in_memory) return LIBC(fopen)(path, mode);
  const int flags = vope::fuzz::FlagsOfMode(mode);
  if (flags < 0) return errno = EINVAL, nullptr;
  // This is the replacement above, which takes the lock itself, so the lock was let go after the
  // check.
  const int fd = open(path, flags, 0600);
  if (fd < 0) return nullptr;
  FILE* stream = vope::fuzz::StreamOn(fd, mode);
  if (stream == nullptr) close(fd);
  return stream;
}

int fileno(FILE* stream) noexcept {
  auto& m = TheMemory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    // A cookie stream has no descriptor that the C library knows of, so it is looked up here.
    const auto found = m.streams.find(stream);
    if (found != m.streams.end()) return found->second;
  }
  return LIBC(fileno)(stream);
}

// The directory lists its memory files (and nothing of the disk).
DIR* opendir(const char* path) {
  auto& m = TheMemory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    if (!m.dir.empty() && (path == m.dir || path + std::string("/") == m.dir)) {
      auto listing = std::make_unique<vope::fuzz::Listing>();
      listing->names = {".", ".."};
      // The map keeps its names sorted, so equal contents list in the same order on every run.
      for (const auto& file : m.files) listing->names.push_back(file.first);
      // The listing's own address serves as the handle. It is no real DIR, so only readdir and
      // closedir here can take it.
      DIR* dir = reinterpret_cast<DIR*>(listing.get());
      m.listings[dir] = std::move(listing);
      return dir;
    }
  }
  return LIBC(opendir)(path);
}

struct dirent* readdir(DIR* dir) {
  auto& m = TheMemory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    const auto found = m.listings.find(dir);
    if (found != m.listings.end()) {
      vope::fuzz::Listing& l = *found->second;
      if (l.next == l.names.size()) return nullptr;
      const std::string& name = l.names[l.next++];
      l.entry = dirent{};
      // next has already moved on, so 1 and 2 stand for "." and "..".
      l.entry.d_type = l.next <= 2 ? DT_DIR : DT_REG;
      snprintf(l.entry.d_name, sizeof(l.entry.d_name), "%s", name.c_str());
      // Points into the listing: the next readdir overwrites it and closedir frees it.
      return &l.entry;
    }
  }
  return LIBC(readdir)(dir);
}

int closedir(DIR* dir) {
  auto& m = TheMemory();
  {
    std::lock_guard<std::mutex> hold(m.lock);
    if (m.listings.erase(dir) == 1) return 0;
  }
  return LIBC(closedir)(dir);
}

}  // extern "C"
