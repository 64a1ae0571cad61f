// Highlighting and the neutralising print, on any keywords and any text:
// beside memory safety and the console's rule (a colour sequence of the text
// passes whole or not at all, never cut), neutralising keeps one byte for one;
// highlighting adds nothing but the configured colours around keywords (taken
// away, the neutralised text is left), and no keyword starts or ends inside a
// character; the list line's padded print fills exactly the 80 columns, as the
// terminal counts them. The input: keyword lines, then the text; the first
// byte of the text's part picks highlighting off (even) or on (odd).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/highlight.h"
#include "platform/charset.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

// Colours that no text can hold, so that taking them away is exact.
constexpr std::string_view kColours[] = {"(Y1", "(Y2"};
constexpr std::string_view kDefault = ")D";

std::string WithoutColours(std::string text) {
  for (std::string_view c : {kColours[0], kColours[1], kDefault}) {
    const std::string sent = "\x1b" + std::string(c);
    for (size_t at = text.find(sent); at != std::string::npos; at = text.find(sent, at)) {
      text.erase(at, sent.size());
    }
  }
  return text;
}

// Where the text's characters begin, walked from its start: a lead byte takes
// the byte after it along, unless that byte is neutralised or begins a colour
// sequence (which stands alone); taken one by one, the bytes of the text.
std::vector<bool> CharacterStarts(std::string_view text) {
  std::vector<bool> starts(text.size() + 1, false);
  auto alone = [&](size_t i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const bool control = b < 0x20 || b == 0x7F;
    return SgrLengthAt(text, i) > 0 || (control && b != '\r' && b != '\n' && b != '\t');
  };
  for (size_t i = 0; i < text.size();) {
    starts[i] = true;
    if (const size_t sgr = SgrLengthAt(text, i)) {
      i += sgr;
    } else {
      i += IsShiftJisLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                   !alone(i) && !alone(i + 1)
               ? 2
               : 1;
    }
  }
  starts[text.size()] = true;
  return starts;
}

// Whether every colour stands between two characters of the text: taken
// away, each was at a character's start.
bool ColoursStandBetweenCharacters(std::string_view highlighted, std::string_view text) {
  const std::vector<bool> starts = CharacterStarts(text);
  size_t at = 0;  // in the text
  for (size_t i = 0; i < highlighted.size();) {
    bool colour = false;
    for (std::string_view c : {kColours[0], kColours[1], kDefault}) {
      if (highlighted.compare(i, c.size() + 1, "\x1b" + std::string(c)) == 0) {
        if (!starts[at]) return false;
        i += c.size() + 1;
        colour = true;
        break;
      }
    }
    if (!colour) {
      ++i;
      ++at;
    }
  }
  return true;
}

// Columns as the terminal's output encoder counts them: a lead byte with a
// valid trail byte is one character of two columns; SGR sequences take none.
int Columns(std::string_view text) {
  int columns = 0;
  for (size_t i = 0; i < text.size();) {
    if (const size_t sgr = SgrLengthAt(text, i)) {
      i += sgr;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (IsShiftJisLead(b) && i + 1 < text.size() &&
        IsShiftJisTrail(static_cast<unsigned char>(text[i + 1]))) {
      columns += 2;
      i += 2;
    } else {
      ++columns;
      ++i;
    }
  }
  return columns;
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  const auto parts = Parts(data, size, 2);
  World world;
  Settings& s = world.settings();
  s.youbun_color = {std::string(kColours[0]), std::string(kColours[1])};
  s.default_color = std::string(kDefault);
  std::string_view text = parts[1];
  s.ayanami = !text.empty() && (text[0] & 1) != 0 ? 1 : 0;
  if (!text.empty()) text.remove_prefix(1);
  world.ApplySettings();
  KeywordTable table;
  for (std::string_view line : LinesOf(parts[0])) {
    if (!table.Add(line.substr(0, line.find('\n')))) break;
  }
  world.screen().UseKeywords(std::move(table));
  Screen& screen = world.screen();
  CheckedConsole& console = world.console();

  const std::string neutral = NeutraliseControls(text);
  if (neutral.size() != text.size()) Fail("neutralising changed the length", text);
  if (FirstDisallowed(neutral, {}, screen.options().max_line) != std::string::npos) {
    Fail("neutralised text holds what may not reach the terminal", neutral);
  }
  const std::string highlighted = ComposeHighlighted(screen, text);
  if (WithoutColours(highlighted) != neutral) {
    Fail("highlighting changed the text", highlighted);
  }
  if (!ColoursStandBetweenCharacters(highlighted, text)) {
    Fail("a keyword was found inside a character", highlighted);
  }
  PrintHighlighted(screen, text);
  PrintNeutralised(screen, text);
  console.SetKeys("");
  PrintPadded(screen, text);
  if (Columns(console.written()) != kScreenColumns) {
    Fail("the padded line is " + std::to_string(Columns(console.written())) + " columns wide",
         console.written());
  }
  return 0;
}
