/*
 * Copies the screen's share of the settings into a ScreenOptions and reads the credited handle
 * from the first bbs row; without rows that handle is empty.
 */
#include "config/settings.h"

namespace vope {

std::string CreditedHandle(const Settings& settings) {
  return settings.bbs.empty() ? std::string() : settings.bbs[0].user_handle;
}

ScreenOptions ScreenOptionsFrom(const Settings& s, int youbun_index) {
  ScreenOptions o;
  o.cls = s.cls;
  o.clr_line = s.clr_line;
  o.ins_a_line = s.ins_a_line;
  o.del_a_line = s.del_a_line;
  o.under_line = s.under_line;
  o.reverse = s.reverse;
  o.rev_col = s.rev_col;
  o.default_color = s.default_color;
  o.cursol_on = s.cursol_on;
  o.cursol_off = s.cursol_off;
  o.console_on = s.console_on;
  o.console_off = s.console_off;
  o.youbun_color = s.youbun_color;
  o.max_line = s.max_line;
  o.select = s.select;
  o.language = s.language;
  o.name = s.name;
  o.ayanami = s.ayanami;
  o.status_line = s.status_line != 0;
  o.unread_color = s.unread_color;
  // An index outside the list, such as -1 or 2 with two youbun files, leaves keyword_file at its
  // default.
  if (youbun_index >= 0 && youbun_index < static_cast<int>(s.youbun.size())) {
    o.keyword_file = s.youbun[youbun_index];
  }
  return o;
}

}  // namespace vope
