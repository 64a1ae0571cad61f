#include "base/draft_conversion.h"

#include <algorithm>
#include <unordered_set>

#include "base/line_diff.h"

namespace vope {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::string_view kUtf8Geta = "\xE3\x80\x93";  // 〓

// The lines of a text without their line ends (an LF, with a CR before it);
// ends_line: whether the last line has one.
std::vector<std::string_view> SplitLines(std::string_view text, bool& ends_line) {
  std::vector<std::string_view> lines;
  ends_line = !text.empty() && text.back() == '\n';
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length of the Shift-JIS character at text[i] and its code point; 0 for
// a byte or a pair that is no character of CP932 (a NUL is one).
size_t SjisCharacterAt(std::string_view text, size_t i, char32_t& cp) {
  const unsigned char b = static_cast<unsigned char>(text[i]);
  if (IsShiftJisLead(b) && i + 1 < text.size() &&
      IsShiftJisTrail(static_cast<unsigned char>(text[i + 1]))) {
    cp = Cp932DoubleByte(b, static_cast<unsigned char>(text[i + 1]));
    return 2;
  }
  cp = Cp932SingleByte(b);
  return 1;
}

bool IsCharacter(std::string_view text, size_t i, size_t len, char32_t cp) {
  return cp != 0 || (len == 1 && text[i] == '\0');
}

// A Shift-JIS line's characters in UTF-8; a code without a Unicode form as 〓, counted in geta.
std::string Utf8Of(std::string_view sjis, int& geta) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  for (size_t i = 0; i < sjis.size();) {
    char32_t cp = 0;
    const size_t len = SjisCharacterAt(sjis, i, cp);
    if (!IsCharacter(sjis, i, len, cp)) {
      cp = kGeta;
      ++geta;
    }
    AppendUtf8(out, cp);
    i += len;
  }
  return out;
}

// The line as Shift-JIS that CP932 has throughout: each byte or pair that is
// no character becomes 〓, counted in geta.
std::string SjisOrGeta(std::string_view sjis, int& geta) {
  std::string out;
  out.reserve(sjis.size());
  for (size_t i = 0; i < sjis.size();) {
    char32_t cp = 0;
    const size_t len = SjisCharacterAt(sjis, i, cp);
    if (IsCharacter(sjis, i, len, cp)) {
      out += sjis.substr(i, len);
    } else {
      out += kSjisGeta;
      ++geta;
    }
    i += len;
  }
  return out;
}

// A line of a UTF-8 text in Shift-JIS; a U+FEFF at its start is a character of
// the line (only the text's first may be its byte order mark).
std::string SjisOfUtf8Line(std::string_view line, int& unmappable, const Cp932Codes& codes) {
  std::string out;
  while (line.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    constexpr char32_t kByteOrderMark = 0xFEFF;
    const auto sjis = Cp932FromCodepoint(kByteOrderMark);
    if (!sjis) ++unmappable;
    out += sjis.value_or(std::string(kSjisGeta));
    line.remove_prefix(kUtf8Bom.size());
  }
  return out + SjisFromUtf8(line, &unmappable, &codes);
}

int CountOf(std::string_view text, std::string_view what) {
  int n = 0;
  for (size_t i = text.find(what); i != std::string_view::npos; i = text.find(what, i + 1)) ++n;
  return n;
}

// The first code of each character with several codes in the text that codes does not hold yet.
void AddFirstCodes(std::string_view text, Cp932Codes& codes) {
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t len = SjisCharacterAt(text, i, cp);
    if (len == 2 && cp != 0 && HasSeveralCp932Codes(cp)) codes.try_emplace(cp, text.substr(i, 2));
    i += len;
  }
}

}  // namespace

DraftCharsets DraftCharsetsFor(EditorCharset setting, bool host_uses_shift_jis) {
  switch (setting) {
    case EditorCharset::kUtf8:
      return {TextCharset::kUtf8, true, std::nullopt};
    case EditorCharset::kShiftJis:
      return {TextCharset::kShiftJis, true, std::nullopt};
    case EditorCharset::kAuto:
      break;
  }
  return {host_uses_shift_jis ? TextCharset::kShiftJis : TextCharset::kUtf8, false, std::nullopt};
}

std::string TextForEditor(std::string_view sjis, TextCharset charset, int& unmappable) {
  DraftConversion draft(DraftCharsets{charset, true, std::nullopt});
  return draft.ToEditor(sjis, unmappable);
}

int ReplaceEndOfFileMarks(std::string& sjis) {
  if (sjis.find(kEndOfFile) == std::string::npos) return 0;
  // A lead byte before a 0x1A is no character (a 0x1A ends no pair): it
  // becomes 〓 too, so that it does not pair with the 〓 put after it.
  std::string out;
  out.reserve(sjis.size() + 16);
  int found = 0;
  for (size_t i = 0; i < sjis.size();) {
    char32_t cp = 0;
    const size_t len = SjisCharacterAt(sjis, i, cp);
    const bool lead_before_mark = len == 1 && IsShiftJisLead(static_cast<unsigned char>(sjis[i])) &&
                                  i + 1 < sjis.size() && sjis[i + 1] == kEndOfFile;
    if (sjis[i] == kEndOfFile || lead_before_mark) {
      out += kSjisGeta;
      ++found;
    } else {
      out += sjis.substr(i, len);
    }
    i += len;
  }
  sjis = std::move(out);
  return found;
}

std::string WithCrLfLineEnds(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 16);
  for (size_t i = 0; i < sjis.size(); ++i) {
    if (sjis[i] == '\n' && (i == 0 || sjis[i - 1] != '\r')) out += '\r';
    out += sjis[i];
  }
  return out;
}

std::string DraftConversion::ToEditor(std::string_view prepared, int& unmappable) {
  prepared_ = std::string(prepared);
  lines_.clear();
  codes_.clear();
  AddFirstCodes(prepared_, codes_);
  unmappable = 0;
  std::string given;
  for (std::string_view line : SplitLines(prepared_, prepared_ends_line_)) {
    PreparedLine p{line, "", 0, IsAscii(line)};
    p.key = Utf8Of(line, p.geta);
    unmappable += p.geta;
    if (!given.empty() || !lines_.empty()) given += '\n';
    given += p.key;
    lines_.push_back(std::move(p));
  }
  if (charsets_.given == TextCharset::kShiftJis) {
    unmappable = 0;
    given_ = prepared_;
    return given_;
  }
  if (prepared_ends_line_) given += '\n';
  given_ = given;
  return given;
}

TextCharset DraftConversion::ChooseCharset(std::string_view saved,
                                           const std::vector<std::string_view>& lines,
                                           DraftReading& reading) const {
  reading.decided = true;
  if (charsets_.fixed) return charsets_.given;
  // A line of the prepared text that came back tells the charset it was saved in.
  std::unordered_set<std::string_view> as_saved(lines.begin(), lines.end());
  std::unordered_set<std::string> as_sjis;
  for (std::string_view line : lines) {
    int ignored = 0;
    if (!IsAscii(line) && IsValidShiftJis(line)) as_sjis.insert(Utf8Of(line, ignored));
  }
  int in_utf8 = 0, in_sjis = 0;
  for (const PreparedLine& p : lines_) {
    if (p.ascii) continue;
    in_utf8 += as_saved.count(p.key) != 0 ? 1 : 0;
    in_sjis += as_sjis.count(p.key) != 0 ? 1 : 0;
  }
  if (in_utf8 != in_sjis) return in_utf8 > in_sjis ? TextCharset::kUtf8 : TextCharset::kShiftJis;
  // Else the bytes.
  const bool utf8 = IsValidUtf8(saved), sjis = IsValidShiftJis(saved);
  if (utf8 != sjis) return utf8 ? TextCharset::kUtf8 : TextCharset::kShiftJis;
  reading.decided = false;
  const TextCharset fallback = charsets_.last_decided.value_or(charsets_.given);
  if (!utf8) {
    int as_utf8 = 0, as_shift_jis = 0;
    SjisFromUtf8(saved, &as_utf8);
    SjisOrGeta(saved, as_shift_jis);
    if (as_utf8 == as_shift_jis) return fallback;
    return as_utf8 < as_shift_jis ? TextCharset::kUtf8 : TextCharset::kShiftJis;
  }
  for (std::string_view line : lines) {
    int ignored = 0;
    if (Utf8Of(line, ignored) == line) continue;
    reading.ambiguous = true;
    const std::string from_utf8 = SjisFromUtf8(line);
    const bool utf8_taken = fallback == TextCharset::kUtf8;
    reading.line_as_read = utf8_taken ? from_utf8 : std::string(line);
    reading.line_in_other = utf8_taken ? std::string(line) : from_utf8;
    break;
  }
  return fallback;
}

Cp932Codes DraftConversion::CodesOfRun(size_t first, size_t last) const {
  // The codes of the lines the changed ones took the place of come first.
  Cp932Codes codes;
  for (size_t i = first; i < last; ++i) AddFirstCodes(lines_[i].bytes, codes);
  for (const auto& [cp, code] : codes_) codes.try_emplace(cp, code);
  return codes;
}

DraftReading DraftConversion::FromEditor(std::string_view saved) const {
  DraftReading reading;
  // Left byte for byte as the editor was given it.
  const bool untouched = !lines_.empty() && saved == given_;
  const bool byte_order_mark = saved.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  if (byte_order_mark) saved.remove_prefix(kUtf8Bom.size());
  bool ends_line = false;
  const std::vector<std::string_view> lines = SplitLines(saved, ends_line);
  if (byte_order_mark && !charsets_.fixed) {
    reading.charset = TextCharset::kUtf8;
    reading.decided = true;
  } else {
    reading.charset = ChooseCharset(saved, lines, reading);
  }
  // The lines compared: their characters in UTF-8.
  std::vector<std::string> saved_keys;
  for (std::string_view line : lines) {
    int ignored = 0;
    saved_keys.push_back(reading.charset == TextCharset::kUtf8 ? std::string(line)
                                                               : Utf8Of(line, ignored));
  }
  std::vector<std::string_view> before, after(saved_keys.begin(), saved_keys.end());
  for (const PreparedLine& p : lines_) before.push_back(p.key);
  const std::vector<size_t> matched = MatchLines(before, after);
  reading.unchanged =
      untouched || (lines.size() == lines_.size() &&
                    std::find(matched.begin(), matched.end(), kNewLine) == matched.end());
  if (reading.unchanged) {
    reading.text = prepared_;
  } else {
    size_t next_prepared = 0;  // the first prepared line after the last one matched
    for (size_t i = 0; i < lines.size();) {
      if (matched[i] != kNewLine) {
        reading.text += lines_[matched[i]].bytes;
        next_prepared = matched[i] + 1;
        if (++i < lines.size() || ends_line) reading.text += "\r\n";
        continue;
      }
      // A run of changed lines takes the place of the prepared lines up to the next match.
      size_t end = i;
      while (end < lines.size() && matched[end] == kNewLine) ++end;
      const size_t replaced_end = end < lines.size() ? matched[end] : lines_.size();
      int went_as_geta = 0, geta_in_run = 0;
      for (size_t k = next_prepared; k < replaced_end; ++k) went_as_geta += lines_[k].geta;
      const Cp932Codes codes = reading.charset == TextCharset::kUtf8
                                   ? CodesOfRun(next_prepared, replaced_end)
                                   : Cp932Codes{};
      for (; i < end; ++i) {
        geta_in_run += CountOf(saved_keys[i], kUtf8Geta);
        // From UTF-8 with the draft's codes; from Shift-JIS with the editor's own.
        reading.text += reading.charset == TextCharset::kUtf8
                            ? SjisOfUtf8Line(lines[i], reading.unmappable, codes)
                            : SjisOrGeta(lines[i], reading.unmappable);
        if (i + 1 < lines.size() || ends_line) reading.text += "\r\n";
      }
      // The codes that went out as 〓 and stay so, as far as the run still holds 〓.
      reading.unmappable += std::min(went_as_geta, geta_in_run);
    }
  }
  reading.unmappable += ReplaceEndOfFileMarks(reading.text);
  return reading;
}

}  // namespace vope
