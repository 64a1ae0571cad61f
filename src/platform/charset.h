// Conversion between the program's Shift-JIS (CP932) and the host: Unicode code
// points of CP932 characters, UTF-8, and the host's charset for paths, the
// command line and the environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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
// Whether CP932 has the character under more than one code (纊 as ED40 and
// FA5C, ≒ as 81E0 and 8790); Cp932FromCodepoint gives one of them.
bool HasSeveralCp932Codes(char32_t cp);
// The CP932 code to write for a character, where it is not CP932's own choice.
using Cp932Codes = std::unordered_map<char32_t, std::string>;

void AppendUtf8(std::string& out, char32_t cp);
// The length of the UTF-8 sequence a byte begins (1 for ASCII), 0 for a byte
// that begins none.
size_t Utf8SequenceLength(unsigned char lead);
// The first character of a UTF-8 text (not empty): its bytes and its code
// point, or no code point for a byte that starts no well-formed character
// (overlong forms and surrogates included), whose bytes are then that byte alone.
struct Utf8Character {
  std::string_view bytes;
  std::optional<char32_t> cp;
};
Utf8Character DecodeUtf8(std::string_view text);

// True when a terminal draws the code point two columns wide (East Asian Wide
// and Fullwidth); everything else, the ambiguous forms included, may take one.
bool IsWideCodepoint(char32_t cp);

// Takes the host's locale for the C library and records whether its charset
// is a Shift-JIS one. Start-up does this once, before any conversion and any
// other thread; until then the host counts as one in UTF-8.
void TakeHostLocale();
// True when the locale taken at start-up has a Shift-JIS charset: the host
// then takes the program's bytes as they are.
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
// A character in codes is written with the code given there.
std::string SjisFromUtf8(std::string_view utf8, int* unmappable = nullptr,
                         const Cp932Codes* codes = nullptr);
// True when every byte belongs to a character that CP932 has: a single byte
// (control bytes included, not the unassigned 80, A0, FD to FF) or a lead byte
// and its second byte (the user-defined codes F040 to F9FC included).
bool IsValidShiftJis(std::string_view bytes);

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

}  // namespace vope
