// The text utilities, on any text and any parameters: beside memory safety,
// each keeps its promise. Case conversion changes only ASCII letters that are
// no second byte of a character; a token holds no blank, stop byte or line
// end and at most count + 1 bytes; the cuts leave a prefix without what they
// cut at; CutToLimit leaves the longest prefix of whole characters within the
// limit; AddBackslash ends the path in one separator; the numbers read are
// the digits' values; a base name holds no separator. The input: three
// parameter bytes (count, stop byte, limit), then the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/sjis.h"
#include "base/text_utils.h"
#include "support/checked_console.h"

namespace vope::fuzz {
namespace {

// The start of each character of the text, walked from its first byte.
bool IsCharacterStart(std::string_view text, size_t at) {
  size_t i = 0;
  while (i < at) i += IsLeadByte(text[i]) ? 2 : 1;
  return i == at;
}

void CheckCase(const std::string& text) {
  std::string lower = text, upper = text;
  ToLowerAscii(lower);
  ToUpperAscii(upper);
  if (lower.size() != text.size() || upper.size() != text.size()) Fail("case changed a length");
  for (size_t i = 0; i < text.size();) {
    const size_t width = IsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
    for (size_t k = i; k < i + width; ++k) {
      const char c = text[k];
      const bool letter =
          k == i && width == 1 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
      const char want_lower = letter && c <= 'Z' ? static_cast<char>(c + 32) : c;
      const char want_upper = letter && c >= 'a' ? static_cast<char>(c - 32) : c;
      if (lower[k] != want_lower || upper[k] != want_upper) {
        Fail("case conversion changed byte " + std::to_string(k), text);
      }
    }
    i += width;
  }
}

void CheckToken(const std::string& text, int count, char stop) {
  for (size_t start = 0; start <= text.size(); start += 1 + start / 2) {
    std::string token;
    const size_t end = CopyToken(token, count, stop, text, start);
    if (token.size() > static_cast<size_t>(count) + 1) Fail("a token beyond its count", token);
    if (end < start || end > text.size() + 1) Fail("a token ended outside its text", text);
    for (char c : token) {
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0' ||
          (stop != '\0' && c == stop)) {
        Fail("a token holds a byte that ends or is dropped from a token", token);
      }
    }
  }
}

void CheckCuts(const std::string& text, size_t limit) {
  std::string line = text;
  CutAtLineEnd(line);
  if (text.compare(0, line.size(), line) != 0 || line.find_first_of("\r\n") != std::string::npos) {
    Fail("CutAtLineEnd", text);
  }
  std::string word = text;
  CutAtFirstBlank(word);
  if (text.compare(0, word.size(), word) != 0 || word.find(' ') != std::string::npos) {
    Fail("CutAtFirstBlank", text);
  }
  std::string cut = text;
  CutToLimit(cut, limit);
  if (text.compare(0, cut.size(), cut) != 0) Fail("CutToLimit left no prefix", text);
  if (text.size() <= limit) {
    if (cut != text) Fail("CutToLimit cut a text within its limit", text);
    return;
  }
  if (cut.size() > limit || !IsCharacterStart(text, cut.size())) {
    Fail("CutToLimit cut a character or passed its limit", text);
  }
  // The next character would not fit.
  const size_t next = cut.size() + (IsLeadByte(text[cut.size()]) ? 2 : 1);
  if (next <= limit) Fail("CutToLimit cut more than it had to", text);
}

void CheckPath(const std::string& text) {
  std::string path = text;
  AddBackslash(path);
  if (text.empty()) {
    if (!path.empty()) Fail("AddBackslash on an empty path");
  } else {
    if (path.compare(0, text.size(), text) != 0 || path.size() > text.size() + 1 ||
        path.back() != kDirSeparator) {
      Fail("AddBackslash", path);
    }
    if (path.size() == text.size() && !IsCharacterStart(text, text.size() - 1)) {
      Fail("AddBackslash took a second byte for a separator", text);
    }
  }
  const std::string base = BaseNameOf(text);
  if (base.find_first_of(std::string{kDirSeparator, ':'}) != std::string::npos ||
      text.compare(text.size() - base.size(), base.size(), base) != 0) {
    Fail("BaseNameOf", text);
  }
}

void CheckNumbers(const std::string& text) {
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits <= 8) {
    const int32_t want = digits == 0 ? 0 : std::stoi(text.substr(0, digits));
    if (DecimalValue(text) != want) Fail("DecimalValue", text);
  }
  const bool sign = !text.empty() && (text[0] == '-' || text[0] == '+');
  size_t end = sign ? 1 : 0;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  if (end - (sign ? 1 : 0) <= 9) {
    const long long value = end == (sign ? 1u : 0u) ? 0 : std::stoll(text.substr(0, end));
    if (ReadNumber16(text) != static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF))) {
      Fail("ReadNumber16", text);
    }
  }
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope::fuzz;
  if (size < 3) return 0;
  const int count = data[0] % 90;
  const char stop = static_cast<char>(data[1]);
  const size_t limit = data[2] % 90;
  const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
  CheckCase(text);
  CheckToken(text, count, stop);
  CheckCuts(text, limit);
  CheckPath(text);
  CheckNumbers(text);
  return 0;
}
