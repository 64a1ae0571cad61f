// Settings: the one record of every vope.cfg key and the values derived from
// them, as read once at start-up; and the screen options the console layer
// takes from them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/draft_conversion.h"
#include "console/screen.h"

namespace vope {

constexpr size_t kEscapeLimit = 12;
constexpr size_t kMaxYoubunColors = 8;
constexpr size_t kQuoteMarkLimit = 8;
constexpr size_t kMaxQuoteMarks = 16;
constexpr size_t kEditorLimit = 140;
constexpr size_t kMaxYoubunFiles = 16;
constexpr size_t kMaxBbsRows = 32;
constexpr size_t kMaxTimeMessages = 64;
constexpr size_t kTimeMessageTextLimit = 40;
constexpr size_t kNameLimit = 20;  // week_day and month names
constexpr size_t kMrTitleLimit = 100;
constexpr size_t kKeisyoLimit = 6;
constexpr size_t kEraNameLimit = 4;
constexpr size_t kMaxFileMasks = 4;
constexpr size_t kFileMaskLimit = 12;
constexpr int kMinMaxLine = kMinScreenRows;

struct BbsRow {
  std::string log_prefix;   // 8 bytes, lower-cased; empty marks the default row
  std::string user_id;      // 8
  std::string user_handle;  // 32
  std::string up_file;      // 12, lower-cased
  std::string head_file;    // 12, lower-cased
  std::string foot_file;    // 12, lower-cased
};

struct Bbs2Row {
  std::string log_prefix;   // 8, lower-cased; empty never matches
  std::string member_file;  // 12, lower-cased
  std::string tres_file;    // 12, lower-cased
};

struct TimeMessage {
  int day = 0;   // 0 every day, 1 to 7 Sunday to Saturday
  int from = 0;  // hours * 100 + minutes
  int to = 0;
  std::string text;  // 40 bytes
};

struct Settings {
  std::vector<std::string> youbun_color;
  std::array<std::string, kMaxQuoteMarks> inyou = {"＞"};  // QuoteMarks
  int quote_count = 0;
  std::string editor;
  EditorCharset editor_charset = EditorCharset::kAuto;  // how drafts are given and read back
  std::string cls;
  std::vector<std::string> youbun;
  std::string default_color;
  std::string console_on;
  std::string console_off;
  std::string cursol_on;
  std::string cursol_off;
  std::string ins_a_line;
  std::string del_a_line;
  std::string under_line;
  std::vector<Bbs2Row> bbs2;
  std::string updir;
  int is_random = 0;
  int shuffle_flag = 0;
  int paired_flag = 0;
  std::array<std::string, 7> week_day = {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."};
  std::string rev_col;
  std::vector<TimeMessage> time_mes;
  std::string mr_title;
  std::string clr_line;
  int lm_writing = 0;
  int max_line = kMinMaxLine;
  int language = 0;
  int select = 0;
  std::string reverse;
  std::vector<BbsRow> bbs;
  int ayanami = 1;
  std::string era_name = "平成";
  int era_base_year = 1988;
  std::string default_keisyo = "さん";
  std::string logdir;
  std::vector<std::string> filemask = {"*.log"};
  int name = 0;
  int head_random = 0;
  std::array<std::string, 12> month = {"01", "02", "03", "04", "05", "06",
                                       "07", "08", "09", "10", "11", "12"};
  int level_cnt = 2;
  int status_line = 1;       // 0: the last row stays empty, as the standard layout leaves it
  std::string unread_color;  // the escape of an unread entry's row in the list; empty: none
  int read_marks = 1;        // 0: no read marks, and no database opened
};

// The handle the credits box thanks: the first bbs row's, whatever row a log chose.
std::string CreditedHandle(const Settings& settings);

// The screen options of the settings; the keyword file named in the title is
// the youbun entry at youbun_index.
ScreenOptions ScreenOptionsFrom(const Settings& settings, int youbun_index);

}  // namespace vope
