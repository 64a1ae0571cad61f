// Turns one console write of Shift-JIS text and escape sequences into the bytes
// the terminal takes: UTF-8 (or Shift-JIS as it is), with every double-byte
// character two columns wide and the line wrapping at column 80 as on the DOS
// console, whatever the terminal's width and its idea of ambiguous characters.
#pragma once

#include <string>
#include <string_view>

namespace vope {

class OutputEncoder {
 public:
  enum class Charset { kUtf8, kShiftJis };
  static constexpr int kColumns = 80;

  explicit OutputEncoder(Charset charset) : charset_(charset) {}

  std::string Encode(std::string_view sjis);

 private:
  size_t PassEscape(std::string_view text, size_t i, std::string& out);
  void TrackCursorMove(char final, std::string_view params);
  void Printable(std::string& out, std::string_view bytes, int width);
  void DoubleByte(std::string& out, unsigned char lead, unsigned char trail);
  void WrapIfFull(std::string& out);

  Charset charset_;
  int column_ = 0;  // 0 to 80; 80 means the next character starts a new row
};

}  // namespace vope
