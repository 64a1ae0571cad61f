// Conversion between the program's Shift-JIS (CP932) and the host: Unicode code
// points of CP932 characters, UTF-8, and the host's charset for paths, the
// command line and the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vope {

// Shift-JIS lead bytes (0x81 to 0x9F, 0xE0 to 0xFC) and the bytes that can
// follow one in a double-byte character.
inline bool IsShiftJisLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline bool IsShiftJisTrail(unsigned char b) {
  return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The Unicode code point of a CP932 double-byte character, or 0 when it has none.
char32_t Cp932DoubleByte(unsigned char lead, unsigned char trail);
// The Unicode code point of a CP932 single byte, or 0 for an unassigned byte.
char32_t Cp932SingleByte(unsigned char byte);
// The CP932 bytes of a code point, if CP932 has it.
std::optional<std::string> Cp932FromCodepoint(char32_t cp);

void AppendUtf8(std::string& out, char32_t cp);

// True when a terminal draws the code point two columns wide (East Asian Wide
// and Fullwidth); everything else, the ambiguous forms included, may take one.
bool IsWideCodepoint(char32_t cp);

// True when the locale's charset is a Shift-JIS one: the host then takes the
// program's bytes as they are.
bool HostUsesShiftJis();

// The byte order mark that may open a UTF-8 file, and "〓", the character that
// stands for one that Shift-JIS lacks.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kSjisGeta = "\x81\xAC";
constexpr char32_t kGeta = 0x3013;

// True for text written in UTF-8: it opens with the byte order mark, or it is
// valid UTF-8 throughout and holds at least one multi-byte character (Shift-JIS
// Japanese text practically never is).
bool IsUtf8Text(std::string_view bytes);
// True when every byte belongs to a UTF-8 sequence (ASCII text included).
bool IsValidUtf8(std::string_view bytes);
// UTF-8 text as Shift-JIS (CP932), without its byte order mark; a character
// CP932 lacks, and a byte that is no UTF-8, becomes "〓", counted in unmappable.
std::string SjisFromUtf8(std::string_view utf8, int* unmappable = nullptr);

// Paths, arguments, environment strings: host charset to Shift-JIS and back.
// Characters that the other side lacks become '?'.
std::string SjisFromHost(std::string_view host);
std::string HostFromSjis(std::string_view sjis);

// A host file name or path as the program holds paths, without loss: each
// character that Shift-JIS has is converted, and the bytes of any other (and a
// byte that is no UTF-8) are kept as escapes, 0xFF and two hex digits, which
// HostFromSjis turns back; so the host's name comes back byte for byte.
std::string SjisPathFromHost(std::string_view host);
// A path so held as the screen shows it: "?" for each character Shift-JIS
// lacks and for each control byte.
std::string ShownPath(std::string_view path);

// A text the user edits, for an editor in the host's (UTF-8) charset: CR LF
// becomes LF there, and LF becomes CR LF on the way back. A Shift-JIS code
// without a Unicode form goes out as 〓, and a character that Shift-JIS lacks
// comes back as 〓, each counted in unmappable. A text that comes back not in
// UTF-8 was saved in Shift-JIS and keeps its bytes.
std::string HostTextFromSjis(std::string_view sjis, int& unmappable);
std::string SjisTextFromHost(std::string_view host, int& unmappable);

}  // namespace vope
