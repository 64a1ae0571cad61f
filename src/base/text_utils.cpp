#include "base/text_utils.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/directories.h"

namespace vope {

namespace {

// Changes the ASCII letters from..to by the offset; a double-byte character is
// passed whole, so a second byte that looks like a letter stays as it is.
void ShiftAsciiLetters(std::string& text, char from, char to, int offset) {
  for (size_t i = 0; i < text.size(); ++i) {
    char& c = text[i];
    if (IsLeadByte(c)) {
      ++i;
    } else if (c >= from && c <= to) {
      c = static_cast<char>(c + offset);
    }
  }
}

}  // namespace

void ToLowerAscii(std::string& text) {
  ShiftAsciiLetters(text, 'A', 'Z', 'a' - 'A');
}

void ToUpperAscii(std::string& text) {
  ShiftAsciiLetters(text, 'a', 'z', 'A' - 'a');
}

size_t CopyToken(std::string& token, int count, char stop, std::string_view text, size_t start) {
  token.clear();
  size_t i = start;
  // Position text.size() stands for the terminating NUL.
  while (i <= text.size() && i - start <= static_cast<size_t>(count)) {
    const char c = i < text.size() ? text[i] : '\0';
    ++i;
    if (c == ' ' || c == '\t') continue;
    if ((stop != '\0' && c == stop) || c == '\r' || c == '\n' || c == '\0') break;
    token += c;
    if (token.size() > static_cast<size_t>(count)) break;
  }
  return i;
}

void CutAtLineEnd(std::string& text) {
  // Two searches of one byte each: the text's first CR, then an LF before it.
  const char* begin = text.data();
  const char* cr = static_cast<const char*>(std::memchr(begin, '\r', text.size()));
  size_t end = cr == nullptr ? text.size() : static_cast<size_t>(cr - begin);
  if (const void* lf = std::memchr(begin, '\n', end))
    end = static_cast<size_t>(static_cast<const char*>(lf) - begin);
  text.resize(end);
}

void CutAtFirstBlank(std::string& text) {
  const size_t blank = text.find(' ');
  if (blank != std::string::npos) text.resize(blank);
}

void AddBackslash(std::string& path, char separator) {
  if (path.empty()) return;
  size_t last = 0;
  for (size_t i = 0; i < path.size(); i += IsLeadByte(path[i]) ? 2 : 1) last = i;
  if (!(last == path.size() - 1 && path[last] == separator)) path += separator;
}

namespace {

// The bytes of the text's first whole characters within limit bytes; a lead
// byte that ends the text counts as a character.
size_t WholeCharactersWithin(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t end = 0;
  while (end < limit) {
    const size_t next = end + (IsLeadByte(text[end]) ? 2 : 1);
    if (next > limit) break;
    end = next;
  }
  return end;
}

}  // namespace

void CutToLimit(std::string& text, size_t limit) {
  text.resize(WholeCharactersWithin(text, limit));
}

std::vector<std::string> SplitAtLimit(std::string_view text, size_t limit) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    size_t size = WholeCharactersWithin(text, limit);
    if (size == 0) size = 1;  // a character wider than the limit goes alone
    pieces.emplace_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return pieces;
}

int16_t ReadNumber16(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    value &= 0xFFFF;
  }
  if (negative) value = (0x10000 - value) & 0xFFFF;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

std::string BaseNameOf(const std::string& path, char separator) {
  const size_t cut = path.find_last_of(std::string{separator, ':'});
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string DirectoryOf(const std::string& path, char separator) {
  size_t end = 0;
  for (size_t i = 0; i < path.size(); i += IsLeadByte(path[i]) ? 2 : 1) {
    if (path[i] == separator) end = i + 1;
  }
  return path.substr(0, end);
}

std::string FullPath(const std::string& path) {
  std::string full = ResolvedPath(path.empty() ? "." : path);
  if (!full.empty()) {
    if (path.empty() || path.back() == kDirSeparator) AddBackslash(full);
    return full;
  }
  if (!path.empty() && path[0] == kDirSeparator) return path;
  full = CurrentDirectory();
  if (full.empty()) return path;
  AddBackslash(full);
  return full + path;
}

std::string VFormat(const char* format, va_list args) {
  // Most texts are a screen row or less: one pass into a buffer of that
  // size, a second one into a string of the size the first one told.
  std::array<char, 256> row;
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(row.data(), row.size(), format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  if (static_cast<size_t>(n) < row.size()) return std::string(row.data(), static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VFormat(format, args);
  va_end(args);
  return text;
}

}  // namespace vope
