/*
 * Makes the settings, the vope.cfg text and the files that a test's program directory starts from.
 * The terminal strings exist in two forms: UseTerminalEscapes copies them from
 * TerminalScreenOptions, while StandardConfig spells them out, so a change to one needs the same
 * change in the other. WriteFieldTemplates reuses file names of WriteStandardProgramFiles, so a
 * test that wants both calls it second.
 */
#include "support/config/program_files.h"

#include "support/console/console_world.h"
#include "support/platform/temp_directory.h"

namespace vope::testing {

// Leaves out youbun_color and the keyword file, which the caller sets itself.
void UseTerminalEscapes(Settings& s) {
  const ScreenOptions o = TerminalScreenOptions();
  s.cls = o.cls;
  s.clr_line = o.clr_line;
  s.ins_a_line = o.ins_a_line;
  s.del_a_line = o.del_a_line;
  s.under_line = o.under_line;
  s.reverse = o.reverse;
  s.rev_col = o.rev_col;
  s.default_color = o.default_color;
  s.cursol_on = o.cursol_on;
  s.cursol_off = o.cursol_off;
  s.console_on = o.console_on;
  s.console_off = o.console_off;
}

// The text ends in CR LF, so a test can append rows of its own directly.
std::string StandardConfig() {
  return "editor = true\r\n"
         "youbun = test.you\r\n"
         "cls = [2J\r\n"
         "clr_line = [2K\r\n"
         "ins_a_line = [L\r\n"
         "del_a_line = [M\r\n"
         "under_line = [4m\r\n"
         "reverse = [7m\r\n"
         "rev_col = [7m\r\n"
         "default_color = [0m\r\n"
         "cursol_on = [?25h\r\n"
         "cursol_off = [?25l\r\n"
         "console_on = [?1049l\r\n"
         "console_off = [?1049h\r\n"
         "youbun_color = [33m\r\n"
         "youbun_color = [36m\r\n"
         "bbs = >A09999>じぶん>vope.up>>\r\n";
}

void WriteStandardProgramFiles(const std::string& dir) {
  WriteBytes(dir + "vope.cfg", StandardConfig());
  WriteBytes(dir + "test.you", "ねこ\r\n");
  WriteBytes(dir + "vopehead.txt", "#\r\nヘッダ\r\n#\r\n");
  WriteBytes(dir + "vopefoot.txt", "#\r\nフッタ\r\n#\r\n");
  for (const char* name : {"voperesp.txt", "vopemail.txt", "vopewrit.txt", "vopejres.txt",
                           "vopealin.txt", "vopetres.txt"}) {
    WriteBytes(dir + name, "%mes%\r\n");
  }
}

// Each text starts with a word of its own (H, F, RESP, TRES), so the output tells which template
// made it.
void WriteFieldTemplates(const std::string& dir) {
  const std::pair<const char*, const char*> files[] = {
      {"vopehead.txt", "#\r\nH %sec% %num% %handle%\r\n#\r\n"},
      {"vopefoot.txt", "#\r\nF %id% %handle%\r\n#\r\n"},
      {"voperesp.txt", "RESP %sec% %num% [%title%] %id%\r\n%mes%END\r\n"},
      {"vopetres.txt", "TRES [%title%]\r\n%mes%"},
      {"vopemail.txt", "MAIL %id% %handle% [%title%]\r\n%mes%"},
      {"vopewrit.txt", "WRIT %sec% [%title%]\r\n%mes%"},
      {"vopejres.txt", "JRES %sec% %num% [%title%] %keisyo%\r\n%mes%"},
      {"vopealin.txt", "ALIN %sec% %title%\r\n"},
  };
  for (const auto& [name, text] : files) WriteBytes(dir + name, text);
}

}  // namespace vope::testing
