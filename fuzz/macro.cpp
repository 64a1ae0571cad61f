// Macro expansion, on any template, header and footer files, log entry,
// hit-count keywords and message text: beside memory safety and the console's
// rule (its boxes), an expansion ends only where it may (a header or footer
// file without its separators ends the program with 255). The input, in
// parts: four setting bytes (the entry, is_random, head_random, level_cnt),
// the log, the template, the header file, the footer file, the keywords to
// count and the message text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/header_footer.h"
#include "config/keywords.h"
#include "log/body_lines.h"
#include "support/world.h"
#include "write/macro.h"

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
  Run& run = world.run();
  LineTable lines;
  try {
    LoadHeaderFooter(run.screen, ProgramDir(), log.rows, s.shuffle_flag != 0, run.random,
                     log.lists);
    // The entry's header and its body lines, as the writing flows stand on them.
    ReadEntryHeader(log, run.screen, s, ProgramDir(), MemberLookup::kNone);
    const int kind = ReadIndexRecord(log);
    if (kind != 0) {
      for (int i = 0; i < (kind == kBoardMessage ? 3 : 1); ++i) log.log->ReadLine(81);
      BuildLineTable(*log.log, kind, lines);
    }
    Writing w{run, log, lines};
    for (MacroPart part :
         {MacroPart::kHeader, MacroPart::kBody, MacroPart::kTemplate, MacroPart::kFooter}) {
      const char* file = part == MacroPart::kHeader   ? "fuzz.hd"
                         : part == MacroPart::kFooter ? "fuzz.ft"
                                                      : "fuzz.tpl";
      auto in = TextInFile::OpenResource(ProgramDir() + file);
      if (!in) Fail("a file of the world is missing");
      std::string out;
      WriteMacro(w, out, *in, part);
    }
  } catch (const ProgramEnded& end) {
    if (end.code != 255) Fail("an expansion ended the program with a code other than 255");
  }
  return 0;
}
