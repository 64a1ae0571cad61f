// Copies a UTF-8 C++ source with its narrow string literals in Shift-JIS
// (CP932): every non-ASCII character and every \u escape of an unprefixed
// string literal becomes the \x escapes of its CP932 bytes, as g++ makes them
// with -fexec-charset=CP932. Compilers that take only UTF-8 (clang) then build
// the program's texts byte for byte. Comments, prefixed and raw literals stay
// as they are; a non-ASCII character in a character literal or an unprefixed
// raw literal has no such form and stops the copy with an error. Lines are
// kept, so that line numbers stay those of the source.
//
//   cp932_literals SOURCE COPY
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const std::string& source, size_t line, const std::string& message) {
  std::cerr << source << ":" << line << ": " << message << "\n";
  std::exit(1);
}

bool IsIdentifierByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class Copier {
 public:
  Copier(std::string source_name, std::string text)
      : name_(std::move(source_name)), in_(std::move(text)) {
    from_utf8_ = iconv_open("CP932", "UTF-8");
    from_utf32_ = iconv_open("CP932", "UTF-32LE");
    if (from_utf8_ == reinterpret_cast<iconv_t>(-1) ||
        from_utf32_ == reinterpret_cast<iconv_t>(-1)) {
      Fail(name_, 0, "iconv has no CP932");
    }
  }
  ~Copier() {
    iconv_close(from_utf8_);
    iconv_close(from_utf32_);
  }

  std::string Run() {
    while (i_ < in_.size()) Step();
    return out_;
  }

 private:
  char At(size_t k) const { return k < in_.size() ? in_[k] : '\0'; }

  void Copy(size_t n) {
    for (size_t k = 0; k < n && i_ < in_.size(); ++k) {
      if (in_[i_] == '\n') ++line_;
      out_ += in_[i_++];
    }
  }

  void Step() {
    const char c = in_[i_];
    if (c == '/' && At(i_ + 1) == '/') {
      while (i_ < in_.size() && in_[i_] != '\n') Copy(1);
    } else if (c == '/' && At(i_ + 1) == '*') {
      Copy(2);
      while (i_ < in_.size() && !(in_[i_] == '*' && At(i_ + 1) == '/')) Copy(1);
      Copy(2);
    } else if (c >= '0' && c <= '9') {
      CopyNumber();
    } else if (c == '.' && At(i_ + 1) >= '0' && At(i_ + 1) <= '9') {
      CopyNumber();
    } else if (IsIdentifierByte(c)) {
      Identifier();
    } else if (c == '"') {
      OrdinaryString();
    } else if (c == '\'') {
      CharacterLiteral();
    } else {
      Copy(1);
    }
  }

  // A pp-number, so that the digit separator of 1'000 opens no character literal.
  void CopyNumber() {
    Copy(1);
    for (;;) {
      const char c = At(i_);
      if ((c == '+' || c == '-') &&
          (At(i_ - 1) == 'e' || At(i_ - 1) == 'E' || At(i_ - 1) == 'p' || At(i_ - 1) == 'P')) {
        Copy(1);
      } else if (c == '\'' && IsIdentifierByte(At(i_ + 1))) {
        Copy(2);
      } else if (IsIdentifierByte(c) || c == '.') {
        Copy(1);
      } else {
        return;
      }
    }
  }

  void Identifier() {
    size_t end = i_;
    while (end < in_.size() && IsIdentifierByte(in_[end])) ++end;
    const std::string_view word(in_.data() + i_, end - i_);
    const char next = At(end);
    const bool prefix = word == "L" || word == "u" || word == "U" || word == "u8";
    const bool raw_prefix =
        word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R";
    if (raw_prefix && next == '"') {
      Copy(word.size());
      RawString(word == "R");
    } else if (prefix && (next == '"' || next == '\'')) {
      Copy(word.size());
      CopyQuoted(next);  // its charset is not the narrow one
    } else {
      Copy(word.size());
    }
  }

  // A quoted literal copied as it is, escapes included.
  void CopyQuoted(char quote) {
    Copy(1);
    while (i_ < in_.size() && in_[i_] != quote) {
      if (in_[i_] == '\n') Fail(name_, line_, "a literal without its closing quote");
      Copy(in_[i_] == '\\' ? 2 : 1);
    }
    Copy(1);
  }

  void CharacterLiteral() {
    const size_t start = i_;
    const size_t line = line_;
    CopyQuoted('\'');
    for (size_t k = start; k < i_; ++k) {
      if (static_cast<unsigned char>(in_[k]) >= 0x80) {
        Fail(name_, line, "a non-ASCII character literal has no Shift-JIS form");
      }
    }
  }

  void RawString(bool narrow) {
    const size_t open = in_.find('(', i_);
    if (open == std::string::npos) Fail(name_, line_, "a raw literal without its delimiter");
    const std::string close = ")" + in_.substr(i_ + 1, open - i_ - 1) + "\"";
    const size_t end = in_.find(close, open);
    if (end == std::string::npos) Fail(name_, line_, "a raw literal without its end");
    const size_t line = line_;
    const size_t start = i_;
    Copy(end + close.size() - i_);
    if (!narrow) return;
    for (size_t k = start; k < i_; ++k) {
      if (static_cast<unsigned char>(in_[k]) >= 0x80) {
        Fail(name_, line, "a raw literal with a non-ASCII character: write it as an ordinary one");
      }
    }
  }

  // The CP932 bytes of UTF-8 text (or of UTF-32 through from_utf32_), as \x escapes.
  void AppendCp932(std::string_view text, iconv_t converter) {
    std::string bytes(text.size() * 2 + 8, '\0');
    char* from = const_cast<char*>(text.data());
    size_t from_left = text.size();
    char* to = bytes.data();
    size_t to_left = bytes.size();
    if (iconv(converter, &from, &from_left, &to, &to_left) == static_cast<size_t>(-1)) {
      Fail(name_, line_, std::string("no CP932 form for a character: ") + std::strerror(errno));
    }
    bytes.resize(bytes.size() - to_left);
    for (unsigned char b : bytes) {
      char escape[5];
      std::snprintf(escape, sizeof(escape), "\\x%02x", b);
      out_ += escape;
    }
    after_hex_escape_ = true;
  }

  // An unprefixed string literal: the narrow charset applies to it.
  void OrdinaryString() {
    Copy(1);
    after_hex_escape_ = false;
    while (i_ < in_.size() && in_[i_] != '"') {
      const char c = in_[i_];
      if (c == '\n') Fail(name_, line_, "a string literal without its closing quote");
      if (static_cast<unsigned char>(c) >= 0x80) {
        size_t end = i_;
        while (end < in_.size() && static_cast<unsigned char>(in_[end]) >= 0x80) ++end;
        AppendCp932(std::string_view(in_.data() + i_, end - i_), from_utf8_);
        i_ = end;
        continue;
      }
      if (c == '\\' && (At(i_ + 1) == 'u' || At(i_ + 1) == 'U')) {
        const size_t digits = At(i_ + 1) == 'u' ? 4 : 8;
        const uint32_t cp =
            static_cast<uint32_t>(std::strtoul(in_.substr(i_ + 2, digits).c_str(), nullptr, 16));
        const char utf32[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                               static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
        AppendCp932(std::string_view(utf32, 4), from_utf32_);
        i_ += 2 + digits;
        continue;
      }
      // A hex digit behind an escape of ours would lengthen it: the literal is
      // closed and opened again, which concatenation joins.
      if (after_hex_escape_ && IsHexDigit(c)) out_ += "\"\"";
      after_hex_escape_ = false;
      Copy(c == '\\' ? 2 : 1);
    }
    Copy(1);
  }

  std::string name_;
  std::string in_;
  std::string out_;
  size_t i_ = 0;
  size_t line_ = 1;
  bool after_hex_escape_ = false;
  iconv_t from_utf8_;
  iconv_t from_utf32_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: cp932_literals SOURCE COPY\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) Fail(argv[1], 0, "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  const std::string copy = Copier(argv[1], text.str()).Run();
  const std::string temporary = std::string(argv[2]) + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << copy;
    if (!out) Fail(argv[2], 0, "cannot be written");
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) Fail(argv[2], 0, "cannot be written");
  return 0;
}
