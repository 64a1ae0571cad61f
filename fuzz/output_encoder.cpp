// The output encoder, on any writes: beside memory safety, for writes that
// hold only what the program may send (the console's rule), the UTF-8 output
// is valid UTF-8 and holds no control byte the write did not hold, and every
// escape sequence of the writes reaches the terminal unchanged and in order
// (beside the column moves the encoder adds itself). The input: writes
// separated by the line "--8<--".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/output_encoder.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

// The escapes the checked console allows here (the fuzz world's).
const std::vector<std::string>& Escapes() {
  static const std::vector<std::string> escapes = [] {
    World world;
    return EscapesOf(world.screen().options());
  }();
  return escapes;
}

// The escape sequences of a text that holds only allowed ones, in order.
std::vector<std::string> SequencesOf(std::string_view text) {
  std::vector<std::string> found;
  for (size_t i = 0; i < text.size();) {
    const size_t n = AllowedAt(text, i, Escapes(), kMinScreenRows);
    if (text[i] == '\x1b') found.emplace_back(text.substr(i, n));
    i += n == 0 ? 1 : n;
  }
  return found;
}

// The column moves ESC [ n G that the encoder adds for characters a terminal
// may draw in one column or two.
std::string WithoutColumnMoves(std::string text) {
  for (size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at)) {
    size_t end = at + 2;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end > at + 2 && end < text.size() && text[end] == 'G') {
      text.erase(at, end + 1 - at);
    } else {
      at += 2;
    }
  }
  return text;
}

void CheckUtf8(std::string_view out) {
  for (size_t i = 0; i < out.size();) {
    const unsigned char b = static_cast<unsigned char>(out[i]);
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > out.size()) Fail("the UTF-8 output is not UTF-8", out);
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(out[i + k]) >> 6) != 2) Fail("the output is not UTF-8", out);
    }
    i += n;
  }
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  OutputEncoder utf8(OutputEncoder::Charset::kUtf8);
  OutputEncoder sjis(OutputEncoder::Charset::kShiftJis);
  size_t start = 0;
  for (;;) {
    const size_t cut = input.find(kPartSeparator, start);
    const std::string_view write =
        input.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    const std::string out = utf8.Encode(write);
    sjis.Encode(write);
    if (FirstDisallowed(write, Escapes(), kMinScreenRows) == std::string_view::npos) {
      CheckUtf8(out);
      for (unsigned char c : out) {
        if ((c < 0x20 || c == 0x7F) && write.find(static_cast<char>(c)) == std::string_view::npos &&
            c != '\r' && c != '\n' && c != 0x1B) {
          Fail("the encoder sent a control byte of its own", out);
        }
      }
      if (SequencesOf(WithoutColumnMoves(out)) != SequencesOf(write)) {
        Fail("an escape sequence did not reach the terminal as written", out);
      }
    }
    if (cut == std::string_view::npos) break;
    start = cut + kPartSeparator.size();
  }
  return 0;
}
