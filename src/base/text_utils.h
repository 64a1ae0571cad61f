// Small routines on Shift-JIS byte strings that every subsystem shares: ASCII
// case conversion, the token copier, cutting at a line end or a blank, the
// directory separator at a path's end, a path's file name and directory, full
// paths, numbers at a text's start, and printf-style formatting into a string.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/sjis.h"
#include "platform/files.h"

namespace vope {

void ToLowerAscii(std::string& text);
void ToUpperAscii(std::string& text);

// Copies one token of text from start: blanks and tabs are dropped, the stop
// byte (unless 0), CR, LF or the text's end ends it, and it holds at most
// count + 1 bytes. Returns the position behind the last byte looked at.
size_t CopyToken(std::string& token, int count, char stop, std::string_view text, size_t start);

void CutAtLineEnd(std::string& text);
void CutAtFirstBlank(std::string& text);
// Appends the separator unless the path is empty or its last character is one;
// a second byte of a double-byte character is no separator.
void AddBackslash(std::string& path, char separator = kDirSeparator);

// Cuts the text to at most limit bytes without leaving half a double-byte character.
void CutToLimit(std::string& text, size_t limit);
// The text in pieces of at most limit bytes (limit >= 2), no double-byte
// character split; an empty text gives no piece.
std::vector<std::string> SplitAtLimit(std::string_view text, size_t limit);

// The value of the decimal digits at the text's start (0 when there are none).
inline int32_t DecimalValue(std::string_view text) {
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    if (value < 100000000) value = value * 10 + (c - '0');
  }
  return value;
}
// An optional sign and the digits at the text's start, as a 16-bit integer.
int16_t ReadNumber16(std::string_view text);

// The file name of a path: the bytes behind its last separator or colon.
std::string BaseNameOf(const std::string& path, char separator = kDirSeparator);
// The directory of a path: up to and including its last separator (a second
// byte of a double-byte character is none); empty when it has none.
std::string DirectoryOf(const std::string& path, char separator = kDirSeparator);
// The path as a full path, "." and ".." and symbolic links resolved where it
// exists; a relative path is taken from the current directory (an empty one
// is that directory). A path that ends in the separator keeps it.
std::string FullPath(const std::string& path);

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args);

}  // namespace vope
