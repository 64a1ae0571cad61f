// Files as the program sees them: paths in Shift-JIS, converted to the host's
// charset at every open; binary reads, DOS text mode (CR LF reads as a newline,
// 0x1A ends the file), exclusive temporary files, and the program's directory.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace vope {

constexpr char kDirSeparator = '/';

// What a write, an append or a rename came to: done, or the host's error
// number of the step that failed.
struct FileStatus {
  int error = 0;
  explicit operator bool() const { return error == 0; }
};
// The reason of a failed file operation, as a box shows it (Shift-JIS).
std::string FileErrorText(int error);
// The error of a name that is no regular file (a FIFO, a device, a socket, or
// a file of the host's /proc, whose size says nothing of its bytes): there is
// no end to read to, or a read may wait for ever.
constexpr int kNotRegularFile = ENODEV;
// The reason a file could not be read, as a box shows it.
std::string ReadErrorText(int error);

// How a name is looked for: as written, or also with other ASCII letter cases,
// as the user's resource files in the program directory are (files copied from
// a DOS disk are often upper case).
enum class NameCase { kExact, kAnyCase };

// A file read in blocks that stay in a few buffers: reading a byte and
// seeking to a position inside one of them take no system call, so that an
// entry header and its board's name, read by turns, cost one read of each
// block they lie in.
class InFile {
 public:
  static constexpr size_t kBlockSize = 16 * 1024;
  static constexpr int kBlocks = 4;

  // Opens for binary reading; nullptr when the file cannot be opened.
  static std::unique_ptr<InFile> Open(const std::string& path,
                                      NameCase name_case = NameCase::kExact);
  // One of the user's own files (vope.cfg, keyword, header, footer, template,
  // member and help files): found whatever the case of its name, and read as
  // Shift-JIS also when the user saved it in UTF-8 (see IsUtf8Text).
  static std::unique_ptr<InFile> OpenResource(const std::string& path);
  // Reads the bytes as a file.
  static std::unique_ptr<InFile> FromBytes(std::string bytes);
  // fd < 0: a file made from bytes. end: the file's size when it was opened,
  // where it ends for its reads (bytes written later are read by the next
  // open).
  explicit InFile(int fd, int64_t end = 0);
  ~InFile();
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;

  // One byte, or -1 at the end of the file or on a read error.
  int ReadByte() {
    if (next_ < end_) return static_cast<unsigned char>(*next_++);
    return ReadByteFromBlock();
  }
  // Up to and including the next LF, at most max bytes; false when nothing was read.
  bool ReadLine(std::string& line, size_t max);
  // Reads past the rest of the line a bounded read has cut (nothing when the
  // line was read to its LF).
  void SkipRestOfLine(const std::string& piece);
  // The same line as a value, empty at the end of the file.
  std::string ReadLine(size_t max) {
    std::string line;
    ReadLine(line, max);
    return line;
  }
  // Its reads end at end from now on, where they ended behind it.
  void EndAt(int64_t end);
  // Up to n bytes (fewer at the end of the file).
  std::string Read(size_t n);
  // Everything from the current position to the end.
  std::string ReadToEnd();
  bool Seek(int64_t position);
  int64_t Tell() const;

 private:
  struct Block {
    int64_t start = -1;  // the file position of its first byte; -1 while empty
    size_t size = 0;     // less than kBlockSize only at the end of the file
    uint64_t used = 0;   // when it was last looked at, for reusing the oldest
    std::unique_ptr<char[]> storage;
    size_t capacity = 0;          // of storage
    const char* bytes = nullptr;  // storage's, or a file made from bytes' bytes
  };
  // Makes the block that holds position_ current (reading it when no buffer
  // holds it); false at the end of the file.
  bool Enter();
  // Reads the block of the file that begins at start into the buffer.
  void ReadBlock(Block& block, int64_t start);
  int ReadByteFromBlock();

  int fd_;
  int64_t file_end_;   // where its reads end
  std::string bytes_;  // what a file made from bytes reads, as one block
  Block blocks_[kBlocks];
  Block* current_ = nullptr;
  int64_t position_ = 0;        // while no block is current
  const char* next_ = nullptr;  // in the current block
  const char* end_ = nullptr;
  uint64_t clock_ = 0;
  bool at_end_ = false;  // as a stream's end-of-file indicator: until the next Seek
};

// DOS text mode on top of a binary file.
class TextInFile {
 public:
  static std::unique_ptr<TextInFile> Open(const std::string& path,
                                          NameCase name_case = NameCase::kExact);
  // A resource file (see InFile::OpenResource) in text mode.
  static std::unique_ptr<TextInFile> OpenResource(const std::string& path);
  explicit TextInFile(std::unique_ptr<InFile> file) : file_(std::move(file)) {}
  // As InFile::ReadLine, with CR LF read as one LF and 0x1A ending the file.
  bool ReadLine(std::string& line, size_t max);
  // One character (CR LF as one LF), or -1 at the end of the file.
  int ReadChar();
  void SkipRestOfLine(const std::string& piece);

 private:
  std::unique_ptr<InFile> file_;
  int pushed_back_ = -1;
  bool at_end_ = false;
};

class OutFile {
 public:
  // A temporary file: any old copy is removed, then the file is created anew,
  // exclusively, with mode 0600, never through a symbolic link.
  static std::unique_ptr<OutFile> CreateTemporary(const std::string& path);
  // Appends to a temporary file of the program's own, never through a symbolic
  // link, creating it with mode 0600 when it does not exist.
  static std::unique_ptr<OutFile> AppendTemporary(const std::string& path);
  explicit OutFile(std::FILE* file) : file_(file) {}
  ~OutFile();
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  bool Write(std::string_view bytes);
  bool Close();
  // The error of the first step that failed, once closed.
  FileStatus status() const { return FileStatus{error_}; }

 private:
  void Failed();

  std::FILE* file_;
  int error_ = 0;
};

// Text with every newline as CR LF, as DOS text mode writes it.
std::string WithCrLf(std::string_view text);
// Text with every CR LF as one newline, as DOS text mode reads it.
std::string WithLfLineEnds(std::string_view text);
// Writes a file of the program's own whole, with mode 0600, never through a
// symbolic link: the bytes go into a fresh file beside it, which then takes
// its name, so that a failure leaves the file as it was.
FileStatus WriteTemporaryFile(const std::string& path, std::string_view bytes);
// New bytes for a file of the user's, or a file to create: they go into a
// fresh file beside the file the name leads to (a symbolic link stays a
// link), with that file's permissions, flushed to the disk; Commit then gives
// it the file's name. Until then, and when it is given up, the file is as it
// was.
class Replacement {
 public:
  Replacement(const std::string& path, std::string_view bytes);
  ~Replacement();  // a fresh file not committed is removed
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;
  // Whether the fresh file holds the bytes on the disk.
  FileStatus status() const { return FileStatus{error_}; }
  FileStatus Commit();

 private:
  std::string host_;   // the file the name leads to
  std::string fresh_;  // beside it; empty once it has taken the name or is gone
  int error_ = 0;
};
// A Replacement committed at once: a failure leaves the file as it was.
FileStatus ReplaceFile(const std::string& path, std::string_view bytes);
// The file a path leads to, each symbolic link on its way followed (a link
// whose target does not exist yet leads to that target); the path itself
// when it is no link.
std::string FileBehindLinks(const std::string& path);
// The number of names a file has (its hard links), 0 when it does not exist.
int HardLinkCount(const std::string& path);
// Appends to a file of the program's own (see OutFile::AppendTemporary).
FileStatus AppendTemporaryFile(const std::string& path, std::string_view bytes);

// Who a file that gets a whole piece belongs to.
enum class FileOwner {
  kUser,     // opened where the name leads, symbolic links followed
  kProgram,  // created with mode 0600, never through a symbolic link
};
// Appends the bytes as one piece and flushes them to the disk; on any
// failure the file is cut back to the size it had, or removed when it did not
// exist, so that it holds the whole piece or nothing of it.
FileStatus AppendWhole(const std::string& path, std::string_view bytes, FileOwner owner);

// A descriptor of the file opened for reading (closed on exec); -1 when it
// cannot be opened, is a directory (EISDIR) or is no regular file
// (kNotRegularFile), errno saying which. Opening never waits. The caller
// closes it.
int OpenForReading(const std::string& path);
// Why the file cannot be opened for reading now, as errno would say it after
// OpenForReading (a name found only in another letter case counts as found);
// 0 when it can.
int ReadFailureOf(const std::string& path);

// Reads a file, or the bytes of a file from one position to another, in
// large blocks, for the one pass over a log (or over a part of it).
class SequentialFile {
 public:
  // to < 0: to the end of the file.
  static std::unique_ptr<SequentialFile> Open(const std::string& path, int64_t from = 0,
                                              int64_t to = -1);
  SequentialFile(int fd, int64_t from, int64_t to) : fd_(fd), next_(from), to_(to) {}
  ~SequentialFile();
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;
  // Up to size bytes; 0 at the end (of the file or of the bytes asked for) or on an error.
  size_t Read(char* buffer, size_t size);
  // The size of the file, -1 when it cannot be told.
  int64_t FileSize() const;

 private:
  int fd_;
  int64_t next_;  // the position of the next byte to read
  int64_t to_;
};

// Whether a regular file stands at the path that can be opened for reading.
bool OpensForReading(const std::string& path);
// The whole file's bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// A file of the program's own in text mode, every byte kept: CR LF reads as
// LF, and a 0x1A is a byte like any other (it ends only the user's files);
// false when it cannot be read.
bool ReadOwnTextFile(const std::string& path, std::string& text);
// Whether anything stands at the path (a dangling symbolic link included).
bool PathExists(const std::string& path);
// Whether a directory stands at the path (a symbolic link to one included).
bool IsDirectory(const std::string& path);
// Makes the directory and those on its way that are missing, each for its
// owner alone; true when the directory is there.
bool MakeDirectories(const std::string& dir);
// The size of a file in bytes, or -1 when it does not exist.
int64_t FileSize(const std::string& path);
// Removes the file (never a directory): a direct removal, never a command
// line; false when there was none to remove.
bool DeleteFile(const std::string& path);
FileStatus RenameFile(const std::string& from, const std::string& to);

// The directory of the running program, symbolic links resolved, with a
// separator at its end; empty when it cannot be found.
std::string ProgramDirectory(const char* argv0);

}  // namespace vope
