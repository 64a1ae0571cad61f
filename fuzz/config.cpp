// vope.cfg, any file of it: beside memory safety and the console's rule (the
// warning boxes and the fatal messages), a comment line never sets a key: the
// file read with every line that begins with ";" left out gives the same
// settings, the same screen and the same end. A line is what ends at its LF.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text_utils.h"
#include "config/config_file.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

void Add(std::string& out, const std::string& s) {
  out += std::to_string(s.size()) + ":" + s + ";";
}
void Add(std::string& out, int n) {
  out += std::to_string(n) + ";";
}
template <typename List>
void AddAll(std::string& out, const List& list) {
  out += "[";
  for (const auto& s : list) Add(out, s);
  out += "]";
}

// Every field of the settings, as text.
std::string Describe(const Settings& s) {
  std::string d;
  AddAll(d, s.youbun_color);
  AddAll(d, s.inyou);
  Add(d, s.quote_count);
  for (const std::string* text :
       {&s.editor, &s.cls, &s.default_color, &s.console_on, &s.console_off, &s.cursol_on,
        &s.cursol_off, &s.ins_a_line, &s.del_a_line, &s.under_line, &s.updir, &s.rev_col,
        &s.mr_title, &s.clr_line, &s.reverse, &s.era_name, &s.default_keisyo, &s.logdir}) {
    Add(d, *text);
  }
  AddAll(d, s.youbun);
  for (const Bbs2Row& r : s.bbs2) {
    for (const std::string* f : {&r.log_prefix, &r.member_file, &r.tres_file}) Add(d, *f);
  }
  d += "|";
  for (int n : {s.is_random, s.shuffle_flag, s.paired_flag, s.lm_writing, s.max_line, s.language,
                s.select, s.ayanami, s.era_base_year, s.name, s.head_random, s.level_cnt}) {
    Add(d, n);
  }
  AddAll(d, s.week_day);
  for (const TimeMessage& t : s.time_mes) {
    Add(d, t.day);
    Add(d, t.from);
    Add(d, t.to);
    Add(d, t.text);
  }
  d += "|";
  for (const BbsRow& r : s.bbs) {
    for (const std::string* f :
         {&r.log_prefix, &r.user_id, &r.user_handle, &r.up_file, &r.head_file, &r.foot_file}) {
      Add(d, *f);
    }
  }
  d += "|";
  AddAll(d, s.filemask);
  AddAll(d, s.month);
  return d;
}

struct Outcome {
  std::string settings;
  std::string screen;
  int ended = -1;  // the exit code, or -1 when the reading came to its end
};

Outcome Read(std::unique_ptr<InFile> file) {
  World world;
  Settings settings;
  Outcome outcome;
  try {
    ReadConfig(*file, settings, world.screen(), {});
  } catch (const ProgramEnded& end) {
    if (end.code != 255) Fail("the configuration ended the program with a code other than 255");
    outcome.ended = end.code;
  }
  outcome.settings = Describe(settings);
  outcome.screen = world.console().written();
  // The boxes said before the screen is taken wait to be shown.
  for (const auto& box : world.screen().held()) {
    for (const std::string& line : box) outcome.screen += "\n" + line;
  }
  return outcome;
}

std::string WithoutComments(std::string_view text) {
  std::string kept;
  for (std::string_view line : LinesOf(text)) {
    if (line[0] != ';') kept += line;
  }
  return kept;
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // As start-up reads it: the user's file, perhaps in UTF-8.
  WriteFile("vope.cfg", text);
  Read(InFile::OpenResource(ProgramDir() + "vope.cfg"));
  // Its bytes as they are, with and without the comment lines.
  const Outcome whole = Read(InFile::FromBytes(std::string(text)));
  const Outcome bare = Read(InFile::FromBytes(WithoutComments(text)));
  if (whole.settings != bare.settings || whole.ended != bare.ended) {
    Fail("a comment line changed the settings",
         whole.settings + "\n  without comments: " + bare.settings);
  }
  if (whole.screen != bare.screen) Fail("a comment line changed the screen", whole.screen);
  return 0;
}
