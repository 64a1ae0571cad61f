// The draft's way to the editor and back, on any prepared draft and any saved
// text, and once, at the start, on drafts of every code: beside memory safety,
// against a model of the draft rules written apart from the converter, with
// its own decoders and its own count of each character's codes.
// - An untouched draft is unchanged and comes back byte for byte (a 0x1A as
//   〓, counted); so does one whose every character an editor saved under
//   another code of the same character (in Shift-JIS).
// - The charset a saved text is read in follows the rules: the setting's when
//   it is fixed; UTF-8 after a byte order mark; else the one in which more
//   prepared lines holding more than ASCII stand in the saved text (in UTF-8
//   by their bytes, in Shift-JIS by their characters); else the one charset
//   the bytes are valid in; valid in both, the last decided charset (else the
//   editor's), open (and said, when a line reads otherwise); valid in neither,
//   the reading that makes fewer 〓.
// - Every line that comes back is either the very bytes of a prepared line
//   whose characters the saved line has (a byte of no character included), or
//   the saved line converted: the same characters (those CP932 lacks, and
//   bytes of no character, as 〓), with a code of CP932 for each (its
//   user-defined codes included), from Shift-JIS the editor's own.
// - What comes back holds no 0x1A; changed, it has CR LF line ends and as
//   many lines as the saved text.
// The input: a byte (bit 0: the editor takes Shift-JIS; bit 1: the setting
// fixes the charset; bits 2 and 3: the last decided charset, none, UTF-8 or
// Shift-JIS; the rest: where an edit cuts the draft), then the prepared draft
// and the saved text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/draft_conversion.h"
#include "support/checked_console.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

constexpr char kEndOfFile = 0x1A;
constexpr char32_t kGetaCodepoint = 0x3013;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// How many codes each character has, counted over the whole table.
const std::unordered_map<char32_t, int>& CodeCounts() {
  static const auto* const counts = [] {
    auto* made = new std::unordered_map<char32_t, int>;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsShiftJisLead(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsShiftJisTrail(static_cast<unsigned char>(trail))) continue;
        const char32_t cp =
            Cp932DoubleByte(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        if (cp != 0) ++(*made)[cp];
      }
    }
    return made;
  }();
  return *counts;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): the
// length of the sequence at text[i] and its code point, or 0.
size_t Utf8At(std::string_view text, size_t i, char32_t& cp) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  size_t len = 0;
  char32_t smallest = 0;
  if (b < 0x80) {
    cp = b;
    return 1;
  } else if (b >= 0xC0 && b < 0xE0) {
    len = 2, cp = b & 0x1F, smallest = 0x80;
  } else if (b >= 0xE0 && b < 0xF0) {
    len = 3, cp = b & 0x0F, smallest = 0x800;
  } else if (b >= 0xF0 && b < 0xF8) {
    len = 4, cp = b & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (c & 0x3F);
  }
  if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// The length of the character at text[i] as Shift-JIS is read: a lead byte
// with a second byte that may follow it is one character.
size_t CharAt(std::string_view text, size_t i) {
  return IsShiftJisLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                 IsShiftJisTrail(static_cast<unsigned char>(text[i + 1]))
             ? 2
             : 1;
}

// The code point of a Shift-JIS character, 0 for none (a NUL is U+0000 and
// counts as a character).
std::optional<char32_t> SjisCodepoint(std::string_view ch) {
  const unsigned char b = static_cast<unsigned char>(ch[0]);
  if (ch.size() == 1 && b == 0) return 0;
  const char32_t cp =
      ch.size() == 2 ? Cp932DoubleByte(b, static_cast<unsigned char>(ch[1])) : Cp932SingleByte(b);
  if (cp == 0) return std::nullopt;
  return cp;
}

// A text's characters read in one charset, each one that is no character of
// CP932 (or, in UTF-8, is no character at all) as 〓.
using Codepoints = std::vector<char32_t>;

Codepoints ReadSjis(std::string_view text) {
  Codepoints out;
  for (size_t i = 0; i < text.size();) {
    const size_t len = CharAt(text, i);
    out.push_back(SjisCodepoint(text.substr(i, len)).value_or(kGetaCodepoint));
    i += len;
  }
  return out;
}

// In UTF-8 each character as CP932 has it: a one-way mapping (U+00A2 as
// 8191, which reads as U+FFE0) gives the character it is written as.
Codepoints ReadUtf8(std::string_view text) {
  Codepoints out;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t len = Utf8At(text, i, cp);
    const auto sjis = len == 0 ? std::nullopt : Cp932FromCodepoint(cp);
    if (!sjis) {
      out.push_back(kGetaCodepoint);
    } else if (cp < 0x80) {
      out.push_back(cp);
    } else {
      out.push_back(SjisCodepoint(*sjis).value_or(kGetaCodepoint));
    }
    i += len == 0 ? 1 : len;
  }
  return out;
}

bool ValidUtf8(std::string_view text) {
  char32_t cp = 0;
  for (size_t i = 0, len = 0; i < text.size(); i += len) {
    if ((len = Utf8At(text, i, cp)) == 0) return false;
  }
  return true;
}

bool ValidSjis(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t len = CharAt(text, i);
    if (!SjisCodepoint(text.substr(i, len))) return false;
    i += len;
  }
  return true;
}

// 〓 made by reading the text in one charset.
int GetaOf(std::string_view text, bool utf8) {
  int made = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t len = utf8 ? Utf8At(text, i, cp) : CharAt(text, i);
    const bool character = utf8 ? len != 0 && (cp < 0x80 || Cp932FromCodepoint(cp))
                                : SjisCodepoint(text.substr(i, len)).has_value();
    if (!character) ++made;
    i += len == 0 ? 1 : len;
  }
  return made;
}

// A Shift-JIS line as it is kept: each byte or pair of no character, and each 0x1A, as 〓.
std::string SjisKept(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t len = CharAt(text, i);
    const std::string_view ch = text.substr(i, len);
    out += SjisCodepoint(ch) && ch[0] != kEndOfFile ? ch : kSjisGeta;
    i += len;
  }
  return out;
}

std::string Utf8Bytes(const Codepoints& cps) {
  std::string out;
  for (char32_t cp : cps) AppendUtf8(out, cp);
  return out;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The lines of a text without their line ends (an LF, and a CR before it).
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

std::string Named(TextCharset c) {
  return c == TextCharset::kUtf8 ? "UTF-8" : "Shift-JIS";
}

// The charset a saved text is read in, by the rules, and whether they left it open.
struct ModelChoice {
  TextCharset charset;
  bool decided = true;
  bool ambiguous = false;
};

ModelChoice ChooseByTheRules(std::string_view prepared, std::string_view saved,
                             const DraftCharsets& charsets) {
  if (charsets.fixed) return {charsets.given};
  if (saved.substr(0, kBom.size()) == kBom) return {TextCharset::kUtf8};
  const std::vector<std::string_view> lines = SplitLines(saved);
  std::unordered_set<std::string_view> as_saved(lines.begin(), lines.end());
  std::unordered_set<std::string> as_sjis;
  for (std::string_view line : lines) {
    if (!IsAscii(line) && ValidSjis(line)) as_sjis.insert(Utf8Bytes(ReadSjis(line)));
  }
  int in_utf8 = 0, in_sjis = 0;
  for (std::string_view line : SplitLines(prepared)) {
    if (IsAscii(line)) continue;
    const std::string form = Utf8Bytes(ReadSjis(line));
    in_utf8 += as_saved.count(form) != 0 ? 1 : 0;
    in_sjis += as_sjis.count(form) != 0 ? 1 : 0;
  }
  if (in_utf8 != in_sjis) return {in_utf8 > in_sjis ? TextCharset::kUtf8 : TextCharset::kShiftJis};
  const bool utf8 = ValidUtf8(saved), sjis = ValidSjis(saved);
  if (utf8 != sjis) return {utf8 ? TextCharset::kUtf8 : TextCharset::kShiftJis};
  const TextCharset fallback = charsets.last_decided.value_or(charsets.given);
  if (!utf8) {
    const int as_utf8 = GetaOf(saved, true), as_shift_jis = GetaOf(saved, false);
    if (as_utf8 == as_shift_jis) return {fallback, false};
    return {as_utf8 < as_shift_jis ? TextCharset::kUtf8 : TextCharset::kShiftJis, false};
  }
  bool differ = false;
  for (std::string_view line : lines) differ = differ || Utf8Bytes(ReadSjis(line)) != line;
  return {fallback, false, differ};
}

void CheckForUpFile(const std::string& back, std::string_view what, std::string_view input) {
  if (back.find(kEndOfFile) != std::string::npos) Fail(std::string(what) + ": a 0x1A survived");
  for (size_t i = back.find('\n'); i != std::string::npos; i = back.find('\n', i + 1)) {
    if (i == 0 || back[i - 1] != '\r') Fail(std::string(what) + ": an LF without its CR", input);
  }
}

// Each line that came back has the saved line's characters (a 0x1A as 〓);
// it is the very bytes of a prepared line, or the saved line converted: from
// Shift-JIS with the editor's own bytes.
void CheckLines(std::string_view prepared, std::string_view saved, const DraftReading& r,
                std::string_view input) {
  if (saved.substr(0, kBom.size()) == kBom) saved.remove_prefix(kBom.size());
  const std::vector<std::string_view> saved_lines = SplitLines(saved);
  const std::vector<std::string_view> back_lines = SplitLines(r.text);
  if (saved_lines.size() != back_lines.size()) {
    Fail("the text came back with " + std::to_string(back_lines.size()) + " lines for " +
             std::to_string(saved_lines.size()),
         input);
  }
  std::unordered_set<std::string> prepared_lines;
  for (std::string_view line : SplitLines(prepared)) {
    std::string kept(line);
    ReplaceEndOfFileMarks(kept);
    prepared_lines.insert(kept);
  }
  const bool utf8 = r.charset == TextCharset::kUtf8;
  for (size_t i = 0; i < saved_lines.size(); ++i) {
    const std::string back(back_lines[i]);
    // A 0x1A is 〓 (and so is a lead byte before it, which it does not end).
    Codepoints want = utf8 ? ReadUtf8(saved_lines[i]) : ReadSjis(saved_lines[i]);
    for (char32_t& cp : want) cp = cp == static_cast<char32_t>(kEndOfFile) ? kGetaCodepoint : cp;
    const bool same_characters = ReadSjis(back) == want;
    const bool own_bytes =
        prepared_lines.count(back) != 0 || utf8 || back == SjisKept(saved_lines[i]);
    if (!same_characters || !own_bytes) {
      Fail("line " + std::to_string(i) + " came back as " + Escaped(back) + " read in " +
               Named(r.charset) + " from " + Escaped(saved_lines[i]) + " of",
           input);
    }
  }
}

void CheckSaved(std::string_view prepared, std::string_view saved, const DraftCharsets& charsets,
                std::string_view input) {
  DraftConversion draft(charsets);
  int geta = 0;
  draft.ToEditor(prepared, geta);
  const DraftReading r = draft.FromEditor(saved);
  const ModelChoice want = ChooseByTheRules(prepared, saved, charsets);
  if (r.charset != want.charset || r.decided != want.decided || r.ambiguous != want.ambiguous) {
    Fail("read in " + Named(r.charset) + (r.decided ? ", decided" : "") +
             (r.ambiguous ? ", ambiguous" : "") + " where the rules give " + Named(want.charset) +
             (want.decided ? ", decided" : "") + (want.ambiguous ? ", ambiguous" : "") + " for",
         input);
  }
  // An unchanged text is the prepared one, whatever its line ends.
  if (r.unchanged) return;
  CheckForUpFile(r.text, "a saved text", input);
  CheckLines(prepared, saved, r, input);
}

// Untouched, and edited: its two halves swapped, a line added.
void CheckDraft(std::string_view prepared, const DraftCharsets& charsets, size_t cut_wanted) {
  DraftConversion draft(charsets);
  int geta = 0;
  const std::string given = draft.ToEditor(prepared, geta);
  if (charsets.given == TextCharset::kUtf8 && !ValidUtf8(given)) {
    Fail("the editor was given invalid UTF-8", prepared);
  }
  const DraftReading untouched = draft.FromEditor(given);
  std::string expected(prepared);
  const int ends_of_file = ReplaceEndOfFileMarks(expected);
  if (!untouched.unchanged || untouched.text != expected || untouched.unmappable != ends_of_file) {
    Fail("an untouched draft came back as " + Escaped(untouched.text) + " for", prepared);
  }
  const std::vector<std::string_view> lines = SplitLines(given);
  const size_t cut = std::min(cut_wanted, lines.size());
  std::string edited;
  for (size_t i = cut; i < lines.size(); ++i) edited += std::string(lines[i]) + "\n";
  for (size_t i = 0; i < cut; ++i) edited += std::string(lines[i]) + "\n";
  edited += "x\n";
  CheckSaved(prepared, edited, charsets, edited);
}

std::string TwinOf(std::string_view code) {
  const char32_t cp =
      Cp932DoubleByte(static_cast<unsigned char>(code[0]), static_cast<unsigned char>(code[1]));
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string other{static_cast<char>(lead), static_cast<char>(trail)};
      if (other != code && Cp932DoubleByte(static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail)) == cp) {
        return other;
      }
    }
  }
  return std::string(code);
}

// Drafts of every code, one a line, with every single byte: untouched they
// come back as they went, and so when a Shift-JIS editor saved each
// character of several codes under another of them.
void CheckEveryCode() {
  std::string every, twins;
  for (int b = 0; b < 0x100; ++b) {
    if (b != '\n' && b != '\r') every += static_cast<char>(b);
  }
  every += "\r\n";
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsShiftJisLead(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsShiftJisTrail(static_cast<unsigned char>(trail))) continue;
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const char32_t cp =
          Cp932DoubleByte(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      if (cp == 0) continue;
      const auto found = CodeCounts().find(cp);
      if (HasSeveralCp932Codes(cp) != (found != CodeCounts().end() && found->second > 1)) {
        Fail("HasSeveralCp932Codes is wrong for a code", code);
      }
      every += code + "\r\n";
      twins += (HasSeveralCp932Codes(cp) ? TwinOf(code) : code) + "\r\n";
    }
  }
  for (TextCharset given : {TextCharset::kUtf8, TextCharset::kShiftJis}) {
    const DraftCharsets charsets{given, false, std::nullopt};
    CheckDraft(every, charsets, 0);
    DraftConversion draft(charsets);
    int geta = 0;
    draft.ToEditor(every, geta);
    const DraftReading r =
        draft.FromEditor(std::string(every.substr(0, every.find('\n') + 1)) + twins);
    if (!r.unchanged) Fail("a draft saved under the other codes of its characters is changed");
  }
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vope::fuzz::CheckEveryCode();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  if (size == 0) return 0;
  const auto parts = Parts(data + 1, size - 1, 2);
  DraftCharsets charsets;
  charsets.given = (data[0] & 1) != 0 ? TextCharset::kShiftJis : TextCharset::kUtf8;
  charsets.fixed = (data[0] & 2) != 0;
  const int last = (data[0] >> 2) & 3;
  if (last == 1) charsets.last_decided = TextCharset::kUtf8;
  if (last == 2) charsets.last_decided = TextCharset::kShiftJis;
  CheckDraft(parts[0], charsets, data[0] >> 4);
  CheckSaved(parts[0], parts[1], charsets, parts[1]);
  return 0;
}
