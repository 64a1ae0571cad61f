#include "console/highlight.h"

#include "base/sjis.h"

namespace vope {

namespace {

bool IsControl(unsigned char b) {
  return b < 0x20 || b == 0x7F;
}
bool Passes(unsigned char b, Controls controls) {
  return controls == Controls::kText && (b == '\r' || b == '\n' || b == '\t');
}

// Calls plain(run) for each run of the text's own bytes and passed(bytes) for
// each SGR sequence and each neutralised byte, in order.
template <typename Plain, typename Passed>
void ForEachRun(std::string_view text, Controls controls, Plain plain, Passed passed) {
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (!IsControl(b)) {  // text, the most of it, and never an SGR's start
      ++i;
      continue;
    }
    const size_t sgr = controls == Controls::kText ? SgrLengthAt(text, i) : 0;
    const bool neutralised = sgr == 0 && !Passes(b, controls);
    if (sgr == 0 && !neutralised) {
      ++i;
      continue;
    }
    if (i > start) plain(text.substr(start, i - start));
    passed(neutralised ? std::string_view("?") : text.substr(i, sgr));
    i += neutralised ? 1 : sgr;
    start = i;
  }
  if (start < text.size()) plain(text.substr(start));
}

// The length of the character at text[i]: a lead byte takes the byte after it along.
size_t CharacterLength(std::string_view text, size_t i) {
  return IsLeadByte(text[i]) ? 2 : 1;
}

// Whether the keyword is whole characters: one that ends in a lead byte
// would end inside the text's character.
bool IsWholeCharacters(std::string_view word) {
  size_t i = 0;
  while (i < word.size()) i += CharacterLength(word, i);
  return i == word.size();
}

// Keywords are found at the starts of the run's characters, walked from the
// run's start (a control byte that stands between runs ends a character), so
// that none starts or ends inside a double-byte character.
void HighlightRun(Screen& screen, std::string_view run, std::string& out) {
  const std::vector<std::string>& colors = screen.options().youbun_color;
  const KeywordTable& keywords = screen.keywords();
  if (keywords.count() == 0) {
    out += run;
    return;
  }
  size_t plain = 0;  // the start of the bytes not yet taken
  for (size_t i = 0; i < run.size();) {
    const int k = keywords.FindAt(run, i, run.size());
    if (k < 0 || !IsWholeCharacters(keywords[static_cast<size_t>(k)])) {
      i += CharacterLength(run, i);
      continue;
    }
    out += run.substr(plain, i - plain);
    const std::string& word = keywords[static_cast<size_t>(k)];
    if (colors.empty()) {
      out += word;  // no colour configured: the keyword stays plain
    } else {
      out += EscapeText(colors[screen.NextColorIndex(colors.size())]);
      out += word;
      out += EscapeText(screen.options().default_color);
    }
    i += word.size();
    plain = i;
  }
  out += run.substr(plain);
}

}  // namespace

size_t SgrLengthAt(std::string_view text, size_t i) {
  if (i + 2 >= text.size() || text[i] != '\x1b' || text[i + 1] != '[') return 0;
  for (size_t k = i + 2; k < text.size(); ++k) {
    const char c = text[k];
    if (c == 'm') return k + 1 - i;
    if (!((c >= '0' && c <= '9') || c == ';')) return 0;
  }
  return 0;
}

std::string NeutraliseControls(std::string_view text, Controls controls) {
  std::string out;
  out.reserve(text.size());
  ForEachRun(
      text, controls, [&](std::string_view run) { out += run; },
      [&](std::string_view passed) { out += passed; });
  return out;
}

std::string ComposeHighlighted(Screen& screen, std::string_view text, Controls controls) {
  if (screen.options().ayanami == 0) return NeutraliseControls(text, controls);
  std::string out;
  out.reserve(text.size() * 2);
  ForEachRun(
      text, controls, [&](std::string_view run) { HighlightRun(screen, run, out); },
      [&](std::string_view passed) { out += passed; });
  return out;
}

void PrintHighlighted(Screen& screen, std::string_view text, Controls controls) {
  Print(screen, ComposeHighlighted(screen, text, controls));
}

int FindKeywordAt(const KeywordTable& keywords, std::string_view text, size_t pos) {
  return keywords.FindAt(text, pos, text.size());
}

void PrintNeutralised(Screen& screen, std::string_view text) {
  Print(screen, NeutraliseControls(text));
}

void PrintPadded(Screen& screen, std::string_view text) {
  // Columns are counted without the colour sequences that pass; the text ends
  // at column 80, never in the middle of a character, and the colour sequences
  // behind that still pass, so that no colour is left open.
  // One row: every other control byte, TAB, CR and LF too, would move the
  // cursor or act, so it shows as "?". (An SGR sequence holds none of them.)
  std::string out;
  out.reserve(text.size() + kScreenColumns);
  int columns = 0;
  bool full = false;
  size_t run = 0;  // the start of the text's own bytes not yet in out
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (IsControl(b)) {
      if (!full) out.append(text, run, i - run);
      if (const size_t sgr = SgrLengthAt(text, i)) {
        out.append(text, i, sgr);
        i += sgr;
      } else {
        full = full || columns + 1 > kScreenColumns;
        if (!full) {
          out += '?';
          ++columns;
        }
        ++i;
      }
      run = i;
      continue;
    }
    // A lead byte pairs only with a byte that can follow it (never a control).
    const bool pair = IsLeadByte(b) && i + 1 < text.size() &&
                      IsShiftJisTrail(static_cast<unsigned char>(text[i + 1]));
    const int width = pair ? 2 : 1;
    if (!full && columns + width > kScreenColumns) {
      full = true;
      out.append(text, run, i - run);
    }
    if (!full) columns += width;
    i += static_cast<size_t>(width);
  }
  if (!full) out.append(text, run);
  out.append(static_cast<size_t>(kScreenColumns - columns), ' ');
  Print(screen, out);
}

}  // namespace vope
