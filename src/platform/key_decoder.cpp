#include "platform/key_decoder.h"

#include <array>
#include <string_view>

#include "platform/charset.h"

namespace vope {

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kCtrlAtScanCode = 0x03;

struct ControlKey {
  unsigned char byte;
  int key;
};

// Plain bytes that arrive as another key: DEL is Backspace; Ctrl-C and Ctrl-Z,
// which a terminal in raw mode sends as bytes, act on the program.
constexpr std::array<ControlKey, 3> kControlKeys = {{
    {0x7F, 0x08},
    {0x03, kInterruptKey},
    {0x1A, kSuspendKey},
}};

int PlainKey(unsigned char byte) {
  for (const ControlKey& c : kControlKeys) {
    if (c.byte == byte) return c.key;
  }
  return byte;
}

struct KeySequence {
  std::string_view bytes;  // after the ESC
  unsigned char scan_code;
};

// Sequences of xterm, the Linux console and their kin, with the DOS scan codes.
constexpr std::array<KeySequence, 48> kSequences = {{
    {"[A", 0x48},   {"OA", 0x48},   {"[B", 0x50},   {"OB", 0x50},   {"[C", 0x4D},   {"OC", 0x4D},
    {"[D", 0x4B},   {"OD", 0x4B},   {"[H", 0x47},   {"OH", 0x47},   {"[1~", 0x47},  {"[7~", 0x47},
    {"[F", 0x4F},   {"OF", 0x4F},   {"[4~", 0x4F},  {"[8~", 0x4F},  {"[5~", 0x49},  {"[6~", 0x51},
    {"[2~", 0x52},  {"[3~", 0x53},  {"OP", 0x3B},   {"[11~", 0x3B}, {"[[A", 0x3B},  {"OQ", 0x3C},
    {"[12~", 0x3C}, {"[[B", 0x3C},  {"OR", 0x3D},   {"[13~", 0x3D}, {"[[C", 0x3D},  {"OS", 0x3E},
    {"[14~", 0x3E}, {"[[D", 0x3E},  {"[15~", 0x3F}, {"[[E", 0x3F},  {"[17~", 0x40}, {"[18~", 0x41},
    {"[19~", 0x42}, {"[20~", 0x43}, {"[21~", 0x44}, {"[G", 0x4C},   {"OE", 0x4C},   {"[E", 0x4C},
    {"Ow", 0x47},   {"Oq", 0x4F},   {"Oy", 0x49},   {"Os", 0x51},   {"Op", 0x52},   {"[Z", 0x0F},
}};

// "[1;5A" and "[5;2~" name the same keys as "[A" and "[5~" with a modifier.
std::string DropModifier(const std::string& seq) {
  const size_t semi = seq.find(';');
  if (seq.size() < 3 || seq[0] != '[' || semi == std::string::npos) return seq;
  const char final = seq.back();
  const std::string first = seq.substr(1, semi - 1);
  if (final == '~') return "[" + first + "~";
  if (first == "1") return std::string("[") + final;
  return seq;
}

}  // namespace

void KeyDecoder::Feed(unsigned char byte, int64_t now_ms) {
  now_ms_ = now_ms;
  if (!sequence_.empty()) {
    FeedEscape(byte);
    return;
  }
  if (byte == kEsc) {
    utf8_pending_.clear();
    sequence_.assign(1, static_cast<char>(kEsc));
    escape_since_ = now_ms;
    return;
  }
  if (utf8_ && (byte >= 0x80 || !utf8_pending_.empty())) {
    FeedUtf8(byte);
    return;
  }
  if (byte == 0) {
    // NUL (Ctrl-@, Ctrl-Space) is an extended key on DOS, 0 and 3: a lone 0
    // would take the next key for its scan code.
    keys_.push_back(0);
    keys_.push_back(kCtrlAtScanCode);
    return;
  }
  keys_.push_back(PlainKey(byte));
}

void KeyDecoder::FeedEscape(unsigned char byte) {
  if (sequence_.size() == 1) {
    if (byte == '[' || byte == 'O') {
      sequence_ += static_cast<char>(byte);
      return;
    }
    // ESC and then something else: the ESC key, then that key on its own.
    sequence_.clear();
    keys_.push_back(kEsc);
    Feed(byte, now_ms_);
    return;
  }
  sequence_ += static_cast<char>(byte);
  const bool ss3 = sequence_[1] == 'O';
  const bool linux_function = sequence_.size() == 3 && sequence_[2] == '[';
  const bool final_byte = byte >= 0x40 && byte <= 0x7E;
  if (ss3 || (final_byte && !linux_function) || sequence_.size() > 16) FinishSequence();
}

void KeyDecoder::FinishSequence() {
  const std::string seq = DropModifier(sequence_.substr(1));
  sequence_.clear();
  for (const KeySequence& known : kSequences) {
    if (known.bytes == seq) {
      keys_.push_back(0);
      keys_.push_back(known.scan_code);
      return;
    }
  }
  // An unknown sequence is dropped whole, so that its bytes never act as keys.
}

void KeyDecoder::FeedUtf8(unsigned char byte) {
  if (utf8_pending_.empty()) {
    utf8_needed_ = Utf8SequenceLength(byte);
    if (utf8_needed_ < 2) return;  // not the start of a UTF-8 character of its own
    utf8_pending_.assign(1, static_cast<char>(byte));
    return;
  }
  if ((byte >> 6) != 2) {  // no continuation: the character is over, the byte is a key's
    utf8_pending_.clear();
    Feed(byte, now_ms_);
    return;
  }
  utf8_pending_ += static_cast<char>(byte);
  if (utf8_pending_.size() < utf8_needed_) return;
  // An overlong form is no character: C0 80 would give a NUL, a lone 0 key.
  const Utf8Character c = DecodeUtf8(utf8_pending_);
  utf8_pending_.clear();
  if (!c.cp) return;
  if (auto sjis = Cp932FromCodepoint(*c.cp)) {
    for (char b : *sjis) keys_.push_back(static_cast<unsigned char>(b));
  }
}

void KeyDecoder::Tick(int64_t now_ms) {
  if (sequence_.empty() || now_ms - escape_since_ < kEscTimeoutMs) return;
  if (sequence_.size() == 1) {
    sequence_.clear();
    keys_.push_back(kEsc);
  } else {
    FinishSequence();
  }
}

std::optional<int64_t> KeyDecoder::Deadline() const {
  if (sequence_.empty()) return std::nullopt;
  return escape_since_ + kEscTimeoutMs;
}

int KeyDecoder::NextKey() {
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace vope
