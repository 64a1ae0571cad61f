// The draft's way to the editor and back, on any prepared draft and any saved
// text, and once, at the start, on drafts of every code: beside memory safety,
// against a model of the draft rules written apart from the converter, with
// its own UTF-8 decoder and its own count of each character's codes.
// - An untouched draft comes back byte for byte (a 0x1A as 〓, counted).
// - An edited draft that keeps the text it was given comes back with every
//   character's own code (a character under several codes with the first code
//   the draft had it under), wherever the edit moved it; a NUL passes, a lone
//   CR stays (but for one just before a line end, which the editor's text
//   cannot tell from the line end's own), an LF gets its CR, a code without a
//   Unicode form is 〓.
// - Any other saved text: valid Shift-JIS that is not valid UTF-8, or whose
//   UTF-8 reading holds only characters in U+0100 to U+07FF that CP932 lacks,
//   is kept as Shift-JIS; everything else is read as UTF-8 (a byte order mark
//   at its start dropped; a byte that forms no character, and a character
//   CP932 lacks, as 〓, counted). What comes back is always CP932 (its
//   user-defined codes included) with CR LF line ends and holds no 0x1A.
// - For an editor in Shift-JIS the bytes go out as they are and come back so,
//   but for each 0x1A.
// The input: a byte (bit 0: the editor takes Shift-JIS; the rest: where the
// edit cuts the draft), then the prepared draft and the saved text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/charset.h"
#include "support/checked_console.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

constexpr char kEndOfFile = 0x1A;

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

bool HasSeveralCodes(char32_t cp) {
  const auto found = CodeCounts().find(cp);
  return found != CodeCounts().end() && found->second > 1;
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

bool ValidUtf8(std::string_view text) {
  char32_t cp = 0;
  for (size_t i = 0, len = 0; i < text.size(); i += len) {
    if ((len = Utf8At(text, i, cp)) == 0) return false;
  }
  return true;
}

// Half-width kana saved in Shift-JIS, as a UTF-8 reading shows them.
bool ReadsAsKana(std::string_view text) {
  bool non_ascii = false;
  char32_t cp = 0;
  for (size_t i = 0, len = 0; i < text.size(); i += len) {
    if ((len = Utf8At(text, i, cp)) == 0) return false;
    if (cp < 0x80) continue;
    if (cp < 0x100 || cp > 0x7FF || Cp932FromCodepoint(cp)) return false;
    non_ascii = true;
  }
  return non_ascii;
}

// The length of the character at text[i] as the draft is read: a lead byte
// with a second byte that may follow it is one character.
size_t CharAt(std::string_view text, size_t i) {
  return IsShiftJisLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                 IsShiftJisTrail(static_cast<unsigned char>(text[i + 1]))
             ? 2
             : 1;
}

char32_t CodepointOf(std::string_view ch) {
  const unsigned char b = static_cast<unsigned char>(ch[0]);
  return ch.size() == 2 ? Cp932DoubleByte(b, static_cast<unsigned char>(ch[1]))
                        : Cp932SingleByte(b);
}

// Every byte belongs to a character CP932 has; for reading a saved text, the
// user-defined codes F040 to F9FC do not count as Shift-JIS.
bool ValidShiftJis(std::string_view text, bool user_defined) {
  for (size_t i = 0; i < text.size();) {
    const size_t len = CharAt(text, i);
    const std::string_view ch = text.substr(i, len);
    const unsigned char b = static_cast<unsigned char>(ch[0]);
    if (IsShiftJisLead(b) && (len == 1 || (!user_defined && b >= 0xF0 && b <= 0xF9))) {
      return false;
    }
    if (ch[0] != '\0' && CodepointOf(ch) == 0) return false;
    i += len;
  }
  return true;
}

// The first code of each character with several codes in the draft.
Cp932Codes FirstCodes(std::string_view draft) {
  Cp932Codes codes;
  for (size_t i = 0; i < draft.size(); i += CharAt(draft, i)) {
    const std::string_view ch = draft.substr(i, CharAt(draft, i));
    const char32_t cp = ch.size() == 2 ? CodepointOf(ch) : 0;
    if (cp != 0 && HasSeveralCodes(cp)) codes.try_emplace(cp, ch);
  }
  return codes;
}

// What comes back for a character the program wrote, gone through the editor:
// the code remembered for it, or (a character of several codes, unknown to
// the conversion) CP932's own choice, or its own bytes; 〓 for a code
// without a Unicode form.
struct Expected {
  std::string text;
  int geta = 0;  // the 〓 made
};

void AddCharacter(Expected& e, std::string_view ch, const Cp932Codes& codes) {
  const char32_t cp = CodepointOf(ch);
  if (ch[0] == '\0') {
    e.text += '\0';
  } else if (ch[0] == kEndOfFile || cp == 0) {
    e.text += kSjisGeta;
    ++e.geta;
  } else if (const auto kept = codes.find(cp); kept != codes.end()) {
    e.text += kept->second;
  } else if (HasSeveralCodes(cp)) {
    e.text += *Cp932FromCodepoint(cp);
  } else {
    e.text += ch;
  }
}

// A draft of the program after the editor, kept as the editor was given it.
Expected ExpectedOfDraft(std::string_view draft, const Cp932Codes& codes) {
  Expected e;
  for (size_t i = 0; i < draft.size();) {
    if (draft.substr(i, 2) == "\r\n" || draft[i] == '\n') {
      // A lone CR just before it is taken for the line end's own.
      e.text += !e.text.empty() && e.text.back() == '\r' ? "\n" : "\r\n";
      i += draft[i] == '\r' ? 2 : 1;
      continue;
    }
    const size_t len = CharAt(draft, i);
    AddCharacter(e, draft.substr(i, len), codes);
    i += len;
  }
  return e;
}

bool KeptAsShiftJis(std::string_view saved) {
  return ValidShiftJis(saved, false) && (!ValidUtf8(saved) || ReadsAsKana(saved));
}

// Any saved text, by the rules.
Expected ExpectedOfSaved(std::string_view saved, const Cp932Codes& codes) {
  Expected e;
  const bool keep_shift_jis = KeptAsShiftJis(saved);
  if (!keep_shift_jis && saved.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    saved.remove_prefix(kUtf8Bom.size());
  }
  for (size_t i = 0; i < saved.size();) {
    if (saved[i] == '\n' && (i == 0 || saved[i - 1] != '\r')) e.text += '\r';
    if (keep_shift_jis) {
      const size_t len = CharAt(saved, i);
      const std::string_view ch = saved.substr(i, len);
      const auto kept = len == 2 ? codes.find(CodepointOf(ch)) : codes.end();
      if (ch[0] == kEndOfFile) {
        e.text += kSjisGeta;
        ++e.geta;
      } else {
        e.text += kept != codes.end() ? std::string_view(kept->second) : ch;
      }
      i += len;
      continue;
    }
    char32_t cp = 0;
    const size_t len = Utf8At(saved, i, cp);
    const auto kept = len == 0 ? codes.end() : codes.find(cp);
    const auto sjis = len == 0 || cp == kEndOfFile ? std::nullopt : Cp932FromCodepoint(cp);
    if (kept != codes.end()) {
      e.text += kept->second;
    } else if (len != 0 && cp == 0) {
      e.text += '\0';
    } else if (sjis) {
      e.text += *sjis;
    } else {
      e.text += kSjisGeta;
      ++e.geta;
    }
    i += len == 0 ? 1 : len;
  }
  return e;
}

void CheckForUpFile(const std::string& back, std::string_view what) {
  if (back.find(kEndOfFile) != std::string::npos) Fail(std::string(what) + ": a 0x1A survived");
  if (!ValidShiftJis(back, true)) Fail(std::string(what) + ": not CP932", back);
  for (size_t i = back.find('\n'); i != std::string::npos; i = back.find('\n', i + 1)) {
    if (i == 0 || back[i - 1] != '\r') Fail(std::string(what) + ": an LF without its CR", back);
  }
}

void CheckSame(const std::string& got, int got_geta, const Expected& want, std::string_view what,
               std::string_view input) {
  if (got != want.text) {
    Fail(std::string(what) + " came back as\n  " + Escaped(got) + "\n  where the rules give\n  " +
             Escaped(want.text) + "\n  for",
         input);
  }
  if (got_geta != want.geta) {
    Fail(std::string(what) + ": " + std::to_string(got_geta) + " counted for " +
             std::to_string(want.geta) + " made",
         input);
  }
}

// A cut of the draft between two characters, not behind a CR (whose piece
// would end in a CR that the other piece's line end may take for its own);
// none in a draft that ends in a CR, which would meet the draft's start.
size_t CutAt(std::string_view draft, size_t wanted) {
  size_t cut = 0;
  if (!draft.empty() && draft.back() == '\r') return cut;
  for (size_t i = 0; i < draft.size() && i <= wanted; i += CharAt(draft, i)) {
    if (i == 0 || draft[i - 1] != '\r') cut = i;
  }
  return cut;
}

Expected WithEveryEndOfFile(std::string_view text) {
  Expected e;
  for (char c : text) {
    e.text += c == kEndOfFile ? std::string(kSjisGeta) : std::string(1, c);
    e.geta += c == kEndOfFile ? 1 : 0;
  }
  return e;
}

void CheckUtf8Editor(std::string_view prepared, std::string_view saved, size_t cut_wanted) {
  DraftConversion draft(true);
  int geta = 0;
  const std::string given = draft.ToEditor(prepared, geta);
  if (!ValidUtf8(given)) Fail("the editor was given invalid UTF-8", prepared);
  const Cp932Codes codes = FirstCodes(prepared);

  // Untouched.
  if (!draft.Untouched(given)) Fail("what the editor was given is not untouched", prepared);
  std::string back = draft.FromEditor(given, geta);
  CheckSame(back, geta, WithEveryEndOfFile(prepared), "an untouched draft", prepared);
  // The 〓 the editor was given for codes without a Unicode form come back as
  // the text's own 〓: only each 0x1A counts.
  const int ends_of_file =
      static_cast<int>(std::count(prepared.begin(), prepared.end(), kEndOfFile));

  // Edited: its two pieces swapped, a line added.
  const size_t cut = CutAt(prepared, cut_wanted);
  const std::string_view head = prepared.substr(0, cut), tail = prepared.substr(cut);
  int ignored = 0;
  const std::string edited =
      HostTextFromSjis(tail, ignored) + HostTextFromSjis(head, ignored) + "x\n";
  if (draft.Untouched(edited)) Fail("an edited draft is taken for untouched", prepared);
  back = draft.FromEditor(edited, geta);
  Expected moved = ExpectedOfDraft(tail, codes);
  moved.text += ExpectedOfDraft(head, codes).text + "x\r\n";
  moved.geta = ends_of_file;
  CheckSame(back, geta, moved, "an edited draft", prepared);
  CheckForUpFile(back, "an edited draft");

  // Without the conversion's memory: CP932's own choices.
  back = SjisTextFromHost(given, geta);
  Expected plain = ExpectedOfDraft(prepared, {});
  plain.geta = ends_of_file;
  CheckSame(back, geta, plain, "a draft read back without its conversion", prepared);

  // Anything saved.
  if (saved != given) {
    back = draft.FromEditor(saved, geta);
    CheckSame(back, geta, ExpectedOfSaved(saved, codes), "a saved text", saved);
    CheckForUpFile(back, "a saved text");
  }
  if (SavedInShiftJis(saved) != KeptAsShiftJis(saved)) {
    Fail("SavedInShiftJis does not follow the rule", saved);
  }
  back = SjisTextFromHost(saved, geta);
  CheckSame(back, geta, ExpectedOfSaved(saved, {}), "a text read back without its conversion",
            saved);
  CheckForUpFile(back, "a text read back without its conversion");
}

void CheckShiftJisEditor(std::string_view prepared, std::string_view saved) {
  DraftConversion draft(false);
  int geta = 0;
  if (draft.ToEditor(prepared, geta) != prepared || geta != 0) {
    Fail("an editor in Shift-JIS was not given the draft as it is", prepared);
  }
  for (std::string_view text : {prepared, saved}) {
    CheckSame(draft.FromEditor(text, geta), geta, WithEveryEndOfFile(text), "a Shift-JIS draft",
              text);
  }
}

// Drafts of every code, in the table's order and backwards (so that each of
// two codes of a character comes first once), with every single byte.
void CheckEveryCode() {
  std::string every;
  for (int b = 0; b < 0x100; ++b) every += static_cast<char>(b);
  std::vector<std::string> codes;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsShiftJisLead(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (!IsShiftJisTrail(static_cast<unsigned char>(trail))) continue;
      codes.push_back({static_cast<char>(lead), static_cast<char>(trail)});
      const char32_t cp =
          Cp932DoubleByte(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      if (cp != 0 && HasSeveralCp932Codes(cp) != HasSeveralCodes(cp)) {
        Fail("HasSeveralCp932Codes is wrong for a code", codes.back());
      }
    }
  }
  std::string forwards = every, backwards = every;
  for (size_t i = 0; i < codes.size(); ++i) {
    forwards += codes[i] + "\r\n";
    backwards += codes[codes.size() - 1 - i] + "\r\n";
  }
  // Saved in Shift-JIS by the editor, each character under the code the
  // other order puts first.
  std::string saved_forwards, saved_backwards;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (ValidShiftJis(codes[i], false)) saved_forwards += codes[i] + "\r\n";
    const std::string& back = codes[codes.size() - 1 - i];
    if (ValidShiftJis(back, false)) saved_backwards += back + "\r\n";
  }
  CheckUtf8Editor(forwards, saved_backwards, forwards.size() / 2);
  CheckUtf8Editor(backwards, saved_forwards, backwards.size() / 2);
  CheckShiftJisEditor(forwards, saved_backwards);
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vope::fuzz::CheckEveryCode();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope::fuzz;
  if (size == 0) return 0;
  const auto parts = Parts(data + 1, size - 1, 2);
  if ((data[0] & 1) != 0) {
    CheckShiftJisEditor(parts[0], parts[1]);
  } else {
    CheckUtf8Editor(parts[0], parts[1], data[0] >> 1);
  }
  return 0;
}
