// Conversion between the program's Shift-JIS (CP932) and the host: Unicode code
// points of CP932 characters, UTF-8, the host's charset for paths, the
// command line and the environment, and a draft's way to the user's editor and back.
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
// and its second byte, outside the user-defined codes F040 to F9FC.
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

// A draft, the text the user edits, on its way to the user's editor and back.
// For an editor in UTF-8 (a locale that is not Shift-JIS) the draft goes out
// in UTF-8 with LF line ends; a code without a Unicode form goes as 〓, and
// the code each character that CP932 has under several codes had in the draft
// is remembered (the first, where the draft holds one character under two).
// What the editor saved comes back as Shift-JIS with CR LF, read in the charset
// it was saved in:
//  - exactly what the editor was given: the prepared draft, untouched;
//  - valid Shift-JIS that is not valid UTF-8, or whose UTF-8 reading has only
//    characters in U+0100 to U+07FF that CP932 lacks (half-width kana saved in
//    Shift-JIS: ﾈｺ, C8 BA, reads as U+023A): kept as it is;
//  - anything else: read as UTF-8, without a byte order mark at its start; a
//    character CP932 lacks, and a byte that forms no character, becomes 〓.
// A character whose code was remembered is written with that code wherever it
// stands. For an editor in Shift-JIS the bytes go out and come back as they
// are. Either way a NUL passes, and a 0x1A, which would end the text read in
// text mode and may end an upload, becomes 〓. Each 〓 made is counted in
// unmappable.
class DraftConversion {
 public:
  explicit DraftConversion(bool utf8_editor = true) : utf8_editor_(utf8_editor) {}
  // The text the editor is given for the prepared draft.
  std::string ToEditor(std::string_view prepared, int& unmappable);
  // Whether the editor saved exactly what it was given.
  bool Untouched(std::string_view saved) const;
  // The saved draft as the program holds it.
  std::string FromEditor(std::string_view saved, int& unmappable) const;

 private:
  std::string Utf8ForEditor(std::string_view sjis, int& unmappable);
  std::string SjisFromSaved(std::string_view saved, int& unmappable) const;
  std::string WithRememberedCodes(std::string_view sjis) const;

  bool utf8_editor_;
  std::optional<std::string> prepared_;  // the draft as the program wrote it
  std::string given_;                    // what the editor was given
  Cp932Codes codes_;  // the draft's own codes of characters CP932 has under several
};

// Whether an editor in UTF-8 saved the text in Shift-JIS, by the rule above.
bool SavedInShiftJis(std::string_view saved);

// The same ways without a prepared draft, for an editor in UTF-8: a draft that
// goes out to the editor, and one that is read back without knowing what the
// editor was given (a draft left by an earlier run).
std::string HostTextFromSjis(std::string_view sjis, int& unmappable);
std::string SjisTextFromHost(std::string_view host, int& unmappable);

}  // namespace vope
