// Macro expansion, on any template, header and footer files, log entry,
// hit-count keywords and message text: beside memory safety and the console's
// rule (its boxes), an expansion ends only where it may (a header or footer
// file without its separators ends the program with 255); a header or footer
// file has one entry fewer than it has lines that begin with "#" (at most 256);
// and a template's comment line (one that begins with ";", outside a macro
// name) adds nothing: the template's text as read (in the one charset decided
// on the whole file), expanded with its comment lines left out, writes the
// same text and the same screen. A line is what ends at its LF. The input, in
// parts: four setting bytes (the entry, is_random, head_random, level_cnt),
// the log, the template, the header file, the footer file, the keywords to
// count and the message text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/header_footer.h"
#include "config/keywords.h"
#include "log/body_lines.h"
#include "platform/charset.h"
#include "support/world.h"
#include "write/macro.h"

namespace vope::fuzz {
namespace {

struct Expansion {
  std::string out;
  std::string screen;
  int ended = -1;  // the exit code, or -1 when the expansion came to its end
};

// Expands the text as the part of a piece of its own, with the entry's fields
// and lines but the keyword hits not yet counted, from the run's positions and
// random state as they are; the caller sets them back between two expansions.
Expansion Expand(World& world, Writing& w, const MacroFields& entry, TextInFile& in,
                 MacroPart part) {
  Expansion e;
  world.console().SetKeys("");
  MacroFields fields = entry;
  fields.hits = std::make_shared<KeywordHits>(KeywordHits{entry.hits->lines, std::nullopt});
  try {
    RunValues run = RunValuesOf(w);
    WriteMacro(run, fields, e.out, in, part);
  } catch (const ProgramEnded& end) {
    if (end.code != 255) Fail("an expansion ended the program with a code other than 255");
    e.ended = end.code;
  }
  e.screen = world.console().written();
  return e;
}

// The template without its comment lines: those that begin with ";" where a
// line begins outside a macro name (a name runs from one "%" to the next,
// across line ends too).
std::string WithoutComments(std::string_view text) {
  std::string kept;
  bool in_name = false;
  for (std::string_view line : LinesOf(text)) {
    if (!in_name && line[0] == ';') continue;
    kept += line;
    for (char c : line) in_name = c == '%' ? !in_name : in_name;
  }
  return kept;
}

void CheckEntryCount(const EntryOrder& list, const std::string& name, std::string_view bytes) {
  int separators = 0;
  const std::string text = ResourceText(bytes);
  for (std::string_view line : LinesOf(text)) separators += line[0] == '#' ? 1 : 0;
  const int expected = std::min(kMaxHeaderEntries, std::max(0, separators - 1));
  if (list.count != expected) {
    Fail(name + " has " + std::to_string(list.count) + " entries where its " +
         std::to_string(separators) + " separator lines make " + std::to_string(expected));
  }
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  const auto parts = Parts(data, size, 7);
  std::string knobs(parts[0]);
  knobs.resize(4, '\0');
  World world;
  WriteFile("fuzz.tpl", parts[2]);
  WriteFile("fuzz.hd", parts[3]);
  WriteFile("fuzz.ft", parts[4]);
  WriteFile(kHitCountFileName, parts[5]);
  WriteFile(kMessageFileName, parts[6]);
  Settings& s = world.settings();
  s.is_random = static_cast<unsigned char>(knobs[1]) % 4;
  s.shuffle_flag = s.is_random % 2;
  s.paired_flag = s.is_random / 2;
  s.head_random = static_cast<signed char>(knobs[2]);
  s.level_cnt = static_cast<unsigned char>(knobs[3]) % 5;
  s.time_mes = {TimeMessage{0, 0, 2359, "いつでも"}};
  if (!world.ScanAndOpen(parts[1])) Fail("the scan failed on a log that is there");
  OpenLog& log = world.log();
  log.current_entry = log.counts.entry_count == 0
                          ? 0
                          : static_cast<unsigned char>(knobs[0]) % log.counts.entry_count;
  log.rows.head_file = "fuzz.hd";
  log.rows.foot_file = "fuzz.ft";
  Session& session = world.session();
  WriteState& state = world.write_state();
  try {
    LoadHeaderFooter(session.screen, ProgramDir(), log.rows, s.shuffle_flag != 0, state.random,
                     log.lists);
  } catch (const ProgramEnded& end) {
    if (end.code != 255) Fail("loading the header ended the program with a code other than 255");
    return 0;
  }
  CheckEntryCount(log.lists.headers, "fuzz.hd", parts[3]);
  CheckEntryCount(log.lists.footers, "fuzz.ft", parts[4]);
  // The entry's header and its body lines, as the writing flows stand on them.
  Writing w = world.writing();
  const MacroFields entry = FieldsOf(w, world.current(), world.current().header);
  for (MacroPart part :
       {MacroPart::kHeader, MacroPart::kBody, MacroPart::kTemplate, MacroPart::kFooter}) {
    const bool header_or_footer = part == MacroPart::kHeader || part == MacroPart::kFooter;
    const std::string name = part == MacroPart::kHeader   ? "fuzz.hd"
                             : part == MacroPart::kFooter ? "fuzz.ft"
                                                          : "fuzz.tpl";
    const HeaderFooterPositions positions = state.positions;
    const Random random = state.random;
    auto file = TextInFile::OpenResource(ProgramDir() + name);
    if (!file) Fail("a file of the world is missing");
    const Expansion whole = Expand(world, w, entry, *file, part);
    if (header_or_footer || whole.ended >= 0) continue;
    // The comment lines of the template, read from its start; a 0x1A ends a
    // text file wherever it stands, in a comment too.
    const std::string text = ResourceText(parts[2]);
    if (text.find('\x1a') != std::string::npos) continue;
    state.positions = positions;
    state.random = random;
    // Without them, in the charset the whole file was read in: a resource
    // file's charset is decided on all of its bytes, comment lines included.
    TextInFile bare(InFile::FromBytes(WithoutComments(text)));
    const Expansion without = Expand(world, w, entry, bare, part);
    if (whole.out != without.out || whole.ended != without.ended) {
      Fail("a comment line changed an expansion",
           whole.out + "\n  without comments: " + without.out);
    }
    if (whole.screen != without.screen) Fail("a comment line changed the screen", whole.screen);
  }
  return 0;
}
