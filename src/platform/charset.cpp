#include "platform/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace vope {

namespace {

// Converts one character with iconv; returns the output bytes or nothing.
std::optional<std::string> IconvOne(iconv_t cd, std::string_view in) {
  std::string input(in);
  char out[16];
  char* inp = input.data();
  size_t inleft = input.size();
  char* outp = out;
  size_t outleft = sizeof(out);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<size_t>(-1) || inleft != 0) {
    return std::nullopt;
  }
  return std::string(out, outp);
}

char32_t FromUtf32Le(const std::string& bytes) {
  if (bytes.size() != 4) return 0;
  auto b = [&](int i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); };
  return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}

std::string Utf32Le(char32_t cp) {
  return {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
          static_cast<char>((cp >> 16) & 0xFF), static_cast<char>((cp >> 24) & 0xFF)};
}

// The code points of all CP932 double-byte characters, indexed by lead * 256 + trail.
const std::vector<char32_t>& DoubleByteTable() {
  static const std::vector<char32_t> table = [] {
    std::vector<char32_t> t(0x10000, 0);
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsShiftJisLead(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsShiftJisTrail(static_cast<unsigned char>(trail))) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        if (auto out = IconvOne(cd, std::string_view(pair, 2))) {
          t[lead * 256 + trail] = FromUtf32Le(*out);
        }
      }
    }
    iconv_close(cd);
    return t;
  }();
  return table;
}

// CP932's code for each code point of the Basic Multilingual Plane that one of
// its double-byte characters has, as iconv writes it (one code of the several
// some characters have), the bytes big-endian; 0 for the others.
constexpr char32_t kEncodedPlaneEnd = 0x10000;

const std::vector<uint16_t>& EncodeTable() {
  static const std::vector<uint16_t> table = [] {
    std::vector<uint16_t> t(kEncodedPlaneEnd, 0);
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    for (char32_t cp : DoubleByteTable()) {
      if (cp == 0 || cp >= kEncodedPlaneEnd || t[cp] != 0) continue;
      const auto bytes = IconvOne(cd, Utf32Le(cp));
      if (!bytes || bytes->size() != 2) continue;
      t[cp] = static_cast<uint16_t>(static_cast<unsigned char>((*bytes)[0]) << 8 |
                                    static_cast<unsigned char>((*bytes)[1]));
    }
    iconv_close(cd);
    return t;
  }();
  return table;
}

// A code point outside the table, through iconv: what it gives for one is a
// mapping of its own (¥ as 5C, − as 817C and their kin), or nothing. The
// handle is shared, and so taken under a lock.
std::optional<std::string> Cp932ByIconv(char32_t cp) {
  static std::mutex mutex;
  static const iconv_t cd = iconv_open("CP932", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  const std::lock_guard<std::mutex> lock(mutex);
  return IconvOne(cd, Utf32Le(cp));
}

// The characters that CP932 has under more than one code, in order.
const std::vector<char32_t>& SeveralCodeCharacters() {
  static const std::vector<char32_t> several = [] {
    std::vector<char32_t> all;
    for (char32_t cp : DoubleByteTable()) {
      if (cp != 0) all.push_back(cp);
    }
    std::sort(all.begin(), all.end());
    std::vector<char32_t> found;
    for (size_t i = 1; i < all.size(); ++i) {
      if (all[i] == all[i - 1] && (found.empty() || found.back() != all[i]))
        found.push_back(all[i]);
    }
    return found;
  }();
  return several;
}

// The characters of a UTF-8 text in order, for a range-for; a byte that starts
// no character comes as one of its own.
class Utf8Characters {
 public:
  explicit Utf8Characters(std::string_view text) : text_(text) {}

  class Iterator {
   public:
    explicit Iterator(std::string_view rest) : rest_(rest) { Decode(); }
    const Utf8Character& operator*() const { return current_; }
    Iterator& operator++() {
      rest_.remove_prefix(current_.bytes.size());
      Decode();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return rest_.empty(); }

   private:
    void Decode() {
      if (!rest_.empty()) current_ = DecodeUtf8(rest_);
    }
    std::string_view rest_;
    Utf8Character current_;
  };

  Iterator begin() const { return Iterator(text_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  std::string_view text_;
};

// Whether the host's charset is a Shift-JIS one, set once by TakeHostLocale.
bool host_uses_shift_jis = false;

// A host byte that a path keeps as it is: 0xFF (no Shift-JIS byte) and the
// byte in two upper-case hex digits. Only bytes of 0x80 and above are kept so,
// so that an escape never stands for a separator, a quote or a control byte.
constexpr unsigned char kHostByteEscape = 0xFF;
constexpr size_t kHostByteEscapeLength = 3;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The byte of the escape at text[i], or -1 when none starts there.
int EscapedHostByte(std::string_view text, size_t i) {
  if (static_cast<unsigned char>(text[i]) != kHostByteEscape ||
      i + kHostByteEscapeLength > text.size()) {
    return -1;
  }
  const size_t high = kHexDigits.find(text[i + 1]);
  const size_t low = kHexDigits.find(text[i + 2]);
  if (high == std::string_view::npos || low == std::string_view::npos || high < 8) return -1;
  return static_cast<int>(high * 16 + low);
}

void AppendHostByteEscape(std::string& out, unsigned char byte) {
  out += static_cast<char>(kHostByteEscape);
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

}  // namespace

size_t Utf8SequenceLength(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
}

Utf8Character DecodeUtf8(std::string_view text) {
  const Utf8Character not_utf8{text.substr(0, 1), std::nullopt};
  const unsigned char b = static_cast<unsigned char>(text[0]);
  const size_t len = Utf8SequenceLength(b);
  if (len == 0 || len > text.size()) return not_utf8;
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < len; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if ((c >> 6) != 2) return not_utf8;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return not_utf8;
  return {text.substr(0, len), cp};
}

char32_t Cp932DoubleByte(unsigned char lead, unsigned char trail) {
  if (!IsShiftJisLead(lead) || !IsShiftJisTrail(trail)) return 0;
  return DoubleByteTable()[lead * 256 + trail];
}

char32_t Cp932SingleByte(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xA1 && byte <= 0xDF) return 0xFF61 + (byte - 0xA1);
  return 0;
}

bool HasSeveralCp932Codes(char32_t cp) {
  const std::vector<char32_t>& several = SeveralCodeCharacters();
  return std::binary_search(several.begin(), several.end(), cp);
}

std::optional<std::string> Cp932FromCodepoint(char32_t cp) {
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  if (cp >= 0xFF61 && cp <= 0xFF9F) return std::string(1, static_cast<char>(0xA1 + (cp - 0xFF61)));
  if (cp < kEncodedPlaneEnd) {
    if (const uint16_t code = EncodeTable()[cp]; code != 0) {
      return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
  }
  return Cp932ByIconv(cp);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsWideCodepoint(char32_t cp) {
  // East Asian Wide and Fullwidth ranges of the Basic Multilingual Plane.
  static constexpr std::array<std::pair<char32_t, char32_t>, 14> kWide = {{
      {0x1100, 0x115F},
      {0x2E80, 0x303E},
      {0x3041, 0x33FF},
      {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF},
      {0xA960, 0xA97F},
      {0xAC00, 0xD7A3},
      {0xF900, 0xFAFF},
      {0xFE10, 0xFE19},
      {0xFE30, 0xFE6F},
      {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},
      {0x20000, 0x3FFFD},
  }};
  return std::any_of(kWide.begin(), kWide.end(),
                     [cp](const auto& r) { return cp >= r.first && cp <= r.second; });
}

void TakeHostLocale() {
  std::setlocale(LC_CTYPE, "");
  std::string codeset = nl_langinfo(CODESET);
  for (char& c : codeset) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 8> kNames = {
      "SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "MS932", "WINDOWS-31J", "IBM-943", "IBM943"};
  host_uses_shift_jis = std::find(kNames.begin(), kNames.end(), codeset) != kNames.end();
}

bool HostUsesShiftJis() {
  return host_uses_shift_jis;
}

std::string SjisFromHost(std::string_view host) {
  if (HostUsesShiftJis()) return std::string(host);
  std::string out;
  for (const Utf8Character& c : Utf8Characters(host)) {
    const auto bytes = c.cp ? Cp932FromCodepoint(*c.cp) : std::nullopt;
    out += bytes ? *bytes : std::string("?");
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  for (const Utf8Character& c : Utf8Characters(bytes)) {
    if (!c.cp) return false;
  }
  return true;
}

bool IsUtf8Text(std::string_view bytes) {
  if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) return true;
  // An ASCII byte is a character of its own, valid and of one byte.
  bytes.remove_prefix(static_cast<size_t>(
      std::find_if(bytes.begin(), bytes.end(),
                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
      bytes.begin()));
  bool multi_byte = false;
  for (const Utf8Character& c : Utf8Characters(bytes)) {
    if (!c.cp) return false;
    multi_byte = multi_byte || c.bytes.size() > 1;
  }
  return multi_byte;
}

std::string SjisFromUtf8(std::string_view utf8, int* unmappable, const Cp932Codes* codes) {
  if (utf8.substr(0, kUtf8Bom.size()) == kUtf8Bom) utf8.remove_prefix(kUtf8Bom.size());
  std::string out;
  out.reserve(utf8.size());
  for (const Utf8Character& c : Utf8Characters(utf8)) {
    if (c.cp && codes != nullptr) {
      if (const auto kept = codes->find(*c.cp); kept != codes->end()) {
        out += kept->second;
        continue;
      }
    }
    if (c.cp && *c.cp < 0x80) {  // the most of a text, as Cp932FromCodepoint has it
      out += static_cast<char>(*c.cp);
      continue;
    }
    const auto bytes = c.cp ? Cp932FromCodepoint(*c.cp) : std::nullopt;
    if (!bytes && unmappable != nullptr) ++*unmappable;
    out += bytes ? *bytes : std::string(kSjisGeta);
  }
  return out;
}

bool IsValidShiftJis(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (!IsShiftJisLead(b)) {
      if (b != 0 && Cp932SingleByte(b) == 0) return false;
      continue;
    }
    if (i + 1 == bytes.size() || Cp932DoubleByte(b, static_cast<unsigned char>(bytes[++i])) == 0) {
      return false;
    }
  }
  return true;
}

std::string HostFromSjis(std::string_view sjis) {
  // The bytes 0x01 to 0x7F stand for themselves (most paths are only these).
  const bool ascii = std::all_of(sjis.begin(), sjis.end(), [](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return b != 0 && b < 0x80;
  });
  if (ascii || HostUsesShiftJis()) return std::string(sjis);
  std::string out;
  for (size_t i = 0; i < sjis.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(sjis[i]);
    if (const int kept = EscapedHostByte(sjis, i); kept >= 0) {
      out += static_cast<char>(kept);
      i += kHostByteEscapeLength - 1;
      continue;
    }
    char32_t cp = 0;
    if (IsShiftJisLead(b) && i + 1 < sjis.size()) {
      cp = Cp932DoubleByte(b, static_cast<unsigned char>(sjis[i + 1]));
      if (cp != 0) ++i;
    } else {
      cp = Cp932SingleByte(b);
    }
    if (cp == 0) {
      out += '?';
    } else {
      AppendUtf8(out, cp);
    }
  }
  return out;
}

std::string SjisPathFromHost(std::string_view host) {
  if (HostUsesShiftJis()) return std::string(host);
  std::string out;
  for (const Utf8Character& c : Utf8Characters(host)) {
    // A character is converted only when it converts back to the same bytes.
    const auto sjis = c.cp ? Cp932FromCodepoint(*c.cp) : std::nullopt;
    if (sjis && HostFromSjis(*sjis) == c.bytes) {
      out += *sjis;
      continue;
    }
    for (char b : c.bytes) AppendHostByteEscape(out, static_cast<unsigned char>(b));
  }
  return out;
}

std::string ShownPath(std::string_view path) {
  std::string shown = HostUsesShiftJis() ? std::string(path) : SjisFromHost(HostFromSjis(path));
  for (char& c : shown) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) c = '?';  // never the second byte of a character
  }
  return shown;
}

}  // namespace vope
