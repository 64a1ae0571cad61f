/*
 * Reads a text configuration line by line into a Settings object and ends the program with a
 * message when a value cannot be used. ReadConfig finds the key that begins a line in a table,
 * extracts the value and passes both to HandleValue, which stores, splits, replaces or rejects it
 * according to the key's kind. A ReadState carries the settings, the screen, the environment and
 * two line counters through the run. Checks that need the complete input, such as required entries
 * and fallbacks, wait until the last line has been handled. ParseMasks is also callable on its
 * own.
 */
#include "config/config_file.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/text_utils.h"
#include "config/settings.h"
#include "console/dialogs.h"
#include "console/highlight.h"

namespace vope {

namespace {

constexpr size_t kLineRead = 82;
// Passed to CopyToken for the key part and again for the value; the editor command does not go
// through CopyToken and has its own limit in HandleValue.
constexpr int kValueLimit = 80;
constexpr size_t kPrefixLimit = 8;
constexpr size_t kUserHandleLimit = 32;
constexpr size_t kFileNameLimit = 12;

// Selects how HandleValue treats a value, so keys that differ merely in their target, such as cls
// and reverse, share one kind.
enum class Kind {
  kComment,
  kEscape,
  kYoubunColor,
  kInyou,
  kEditor,
  kEditorCharset,
  kYoubun,
  kBbs2,
  kDirectory,
  kIsRandom,
  kWeekDay,
  kTimeMes,
  kMrTitle,
  kInteger,
  kMaxLine,
  kLanguage,
  kBbs,
  kGengou,
  kKeisyo,
  kFileMask,
  kFlag,
  kMonth,
  kLevelCnt,
};

struct Key {
  const char* name;
  Kind kind;
  // Target for kEscape and kDirectory keys. HandleValue dereferences it without a check, so a
  // table entry of these kinds must supply it.
  std::string Settings::*text = nullptr;
  // Target for kInteger and kFlag keys, equally unchecked; such entries pass nullptr for text to
  // reach this position.
  int Settings::*number = nullptr;
};

// In the order in which a line is matched: the first key that begins the line wins.
const std::array<Key, 41> kKeys = {{
    {";", Kind::kComment},
    {"youbun_color", Kind::kYoubunColor},
    {"inyou", Kind::kInyou},
    {"editor_charset", Kind::kEditorCharset},
    {"editor", Kind::kEditor},
    {"cls", Kind::kEscape, &Settings::cls},
    {"youbun", Kind::kYoubun},
    {"default_color", Kind::kEscape, &Settings::default_color},
    {"console_on", Kind::kEscape, &Settings::console_on},
    {"console_off", Kind::kEscape, &Settings::console_off},
    {"cursol_on", Kind::kEscape, &Settings::cursol_on},
    {"cursol_off", Kind::kEscape, &Settings::cursol_off},
    {"ins_a_line", Kind::kEscape, &Settings::ins_a_line},
    {"del_a_line", Kind::kEscape, &Settings::del_a_line},
    {"under_line", Kind::kEscape, &Settings::under_line},
    {"bbs2", Kind::kBbs2},
    {"updir", Kind::kDirectory, &Settings::updir},
    {"is_random", Kind::kIsRandom},
    {"week_day", Kind::kWeekDay},
    {"rev_col", Kind::kEscape, &Settings::rev_col},
    {"time_mes", Kind::kTimeMes},
    {"mr_title", Kind::kMrTitle},
    {"clr_line", Kind::kEscape, &Settings::clr_line},
    {"lm_writing", Kind::kInteger, nullptr, &Settings::lm_writing},
    {"max_line", Kind::kMaxLine},
    {"language", Kind::kLanguage},
    {"select", Kind::kInteger, nullptr, &Settings::select},
    {"reverse", Kind::kEscape, &Settings::reverse},
    {"bbs", Kind::kBbs},
    {"ayanami", Kind::kInteger, nullptr, &Settings::ayanami},
    {"gengou", Kind::kGengou},
    {"default_keisyo", Kind::kKeisyo},
    {"logdir", Kind::kDirectory, &Settings::logdir},
    {"filemask", Kind::kFileMask},
    {"name", Kind::kFlag, nullptr, &Settings::name},
    {"head_random", Kind::kFlag, nullptr, &Settings::head_random},
    {"month", Kind::kMonth},
    {"level_cnt", Kind::kLevelCnt},
    {"status_line", Kind::kInteger, nullptr, &Settings::status_line},
    {"unread_color", Kind::kEscape, &Settings::unread_color},
    {"read_marks", Kind::kInteger, nullptr, &Settings::read_marks},
}};

// The file being read: what the lines set, the screen for the messages, and
// what the end-of-file checks need from the whole file.
struct ReadState {
  Settings& settings;
  Screen& screen;
  const std::vector<std::string>& environment;
  // Counts the lines seen, not the names stored, so it can exceed the size of the array and
  // CheckAtEnd can notice surplus lines.
  int week_day_lines = 0;
  int month_lines = 0;
};

// The values of editor_charset, in any letter case.
struct CharsetName {
  // Must be lower case, because the value is lowered before it is compared with this name.
  const char* name;
  EditorCharset charset;
};
constexpr CharsetName kCharsetNames[] = {
    {"auto", EditorCharset::kAuto},          {"utf-8", EditorCharset::kUtf8},
    {"utf8", EditorCharset::kUtf8},          {"shift_jis", EditorCharset::kShiftJis},
    {"shift-jis", EditorCharset::kShiftJis}, {"sjis", EditorCharset::kShiftJis},
    {"cp932", EditorCharset::kShiftJis},
};

// Without an editor in vope.cfg, the one the user named for every program.
constexpr const char* kEditorVariables[] = {"VISUAL", "EDITOR"};

// The outer loop runs over the variable names, so VISUAL wins over EDITOR wherever they stand in
// the environment. An entry with nothing after the "=" is passed over: "VISUAL=" with "EDITOR=vi"
// gives "vi". Returns an empty string when neither is usable.
std::string EditorFromEnvironment(const std::vector<std::string>& environment) {
  for (const char* name : kEditorVariables) {
    const std::string prefix = std::string(name) + "=";
    for (const std::string& entry : environment) {
      if (entry.size() > prefix.size() && entry.compare(0, prefix.size(), prefix) == 0) {
        return entry.substr(prefix.size());
      }
    }
  }
  return std::string();
}

// Callers rely on this not returning: they go on to store the value without a return or break
// after the call.
[[noreturn]] void Fail(Screen& screen, const char* message) {
  Print(screen, message);
  AbortProgram(screen, AbortMode::kImmediate);
}

// The line's value is text from a file: its control bytes are shown as "?",
// so that an escape string too long to be used cannot drive the terminal.
[[noreturn]] void FailWithValue(Screen& screen, const char* format, const Key& key,
                                const std::string& value, const char* message) {
  // The format must take exactly two strings, the key name first and then the value.
  PrintF(screen, format, key.name, NeutraliseControls(value, Controls::kName).c_str());
  Fail(screen, message);
}

// The fields of a value split at the separator, each cut to its limit; missing
// fields are empty.
std::vector<std::string> SplitFields(const std::string& value, char separator,
                                     const std::vector<size_t>& limits) {
  std::vector<std::string> fields;
  size_t start = 0;
  // One field is produced per limit, so callers can index the result without checking its size.
  // With three limits, "ab>c" gives "ab", "c" and an empty field; text behind the last wanted
  // field is dropped.
  for (size_t limit : limits) {
    std::string field;
    if (start <= value.size()) {
      const size_t end = value.find(separator, start);
      field = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // One past the size marks the value as used up. A start equal to the size is still valid and
      // yields the empty field behind a trailing separator.
      start = end == std::string::npos ? value.size() + 1 : end + 1;
    }
    // Cutting comes after the separator has been found, so an overlong field does not shift the
    // ones behind it.
    CutToLimit(field, limit);
    fields.push_back(field);
  }
  return fields;
}

void ParseBbs(Settings& settings, const std::string& value) {
  // Rows beyond the limit are ignored without a message, unlike surplus quote marks, which end the
  // program.
  if (settings.bbs.size() >= kMaxBbsRows) return;
  auto f = SplitFields(value, '>',
                       {kPrefixLimit, kPrefixLimit, kUserHandleLimit, kFileNameLimit,
                        kFileNameLimit, kFileNameLimit});
  BbsRow row{f[0], f[1], f[2], f[3], f[4], f[5]};
  // The two fields not listed here keep their letter case.
  for (std::string* lower : {&row.log_prefix, &row.up_file, &row.head_file, &row.foot_file}) {
    ToLowerAscii(*lower);
  }
  // Covers a field that is missing as well as one left empty between separators. The default names
  // are 12 characters long and so just fit kFileNameLimit.
  if (row.head_file.empty()) row.head_file = "vopehead.txt";
  if (row.foot_file.empty()) row.foot_file = "vopefoot.txt";
  settings.bbs.push_back(row);
}

void ParseBbs2(Settings& settings, const std::string& value) {
  if (settings.bbs2.size() >= kMaxBbsRows) return;
  // Same splitting as for bbs, but with three fields, all lowered, and a default for the last one
  // alone.
  auto f = SplitFields(value, '>', {kPrefixLimit, kFileNameLimit, kFileNameLimit});
  for (std::string& field : f) ToLowerAscii(field);
  if (f[2].empty()) f[2] = "vopetres.txt";
  settings.bbs2.push_back(Bbs2Row{f[0], f[1], f[2]});
}

// The fields stand at fixed positions; the bytes 1, 4, 7, 10 and 13 separate them.
void ParseTimeMessage(Settings& settings, const std::string& value) {
  if (settings.time_mes.size() >= kMaxTimeMessages) return;
  // Reads past the end give a zero byte, so a short value needs no length check before its fields
  // are picked out.
  auto at = [&](size_t i) { return i < value.size() ? value[i] : '\0'; };
  auto four_digits = [&](size_t a, size_t b, size_t c, size_t d) {
    // The array has no terminating zero, which is why the view below is given its length
    // explicitly.
    const char digits[4] = {at(a), at(b), at(c), at(d)};
    return static_cast<int>(DecimalValue(std::string_view(digits, 4)));
  };
  TimeMessage row;
  // Anything but a digit in the first position counts as day 0.
  row.day = at(0) >= '0' && at(0) <= '9' ? at(0) - '0' : 0;
  // Positions 2, 3, 5 and 6 skip the separator at 4: "1>08:30-17:45>Hello" hands over the digits
  // 0830 here and 1745 for the end. The separators themselves are not checked, but they must be
  // characters that survive ValueOf, or the later positions shift.
  row.from = four_digits(2, 3, 5, 6);
  row.to = four_digits(8, 9, 11, 12);
  // The size test is needed because substr throws when its start lies beyond the end of the
  // string.
  row.text = value.size() > 14 ? value.substr(14) : std::string();
  CutToLimit(row.text, kTimeMessageTextLimit);
  settings.time_mes.push_back(row);
}

void ParseGengou(Settings& settings, const std::string& value) {
  const size_t mark = value.find('>');
  settings.era_name = value.substr(0, mark);
  CutToLimit(settings.era_name, kEraNameLimit);
  // The stored year is the one before the era's first: "X>1989" gives 1988, so that year 1 of the
  // era is base plus 1. Without a ">" the whole value is the name and -1 is stored, which
  // CheckAtEnd replaces.
  settings.era_base_year =
      mark == std::string::npos ? -1 : ReadNumber16(std::string_view(value).substr(mark + 1)) - 1;
}

void StoreName(Screen& screen, const std::string& value, int& lines, std::string* names,
               size_t count, const char* too_long) {
  // Tested before the count, so an overlong name ends the program even when it would not have been
  // stored.
  if (value.size() > kNameLimit) Fail(screen, too_long);
  // Surplus names are dropped but still counted, which keeps the write inside the array while
  // CheckAtEnd learns of them.
  if (static_cast<size_t>(lines) < count) names[lines] = value;
  ++lines;
}

// Bad values meet one of three responses: Fail ends the program, HoldMessage reports and a default
// is set, or the parser cuts or drops the excess silently. A new Kind needs a case here, since
// there is no default branch.
void HandleValue(const Key& key, const std::string& value, ReadState& state) {
  Settings& settings = state.settings;
  Screen& screen = state.screen;
  switch (key.kind) {
    case Kind::kComment:
      break;
    case Kind::kEscape:
      if (value.size() > kEscapeLimit) {
        FailWithValue(screen, "%s = %s\r\n", key, value, "ESCｺｰﾄﾞが長すぎます\r\n");
      }
      settings.*key.text = value;
      break;
    case Kind::kYoubunColor:
      if (value.size() > kEscapeLimit || settings.youbun_color.size() >= kMaxYoubunColors) {
        FailWithValue(screen, "%s = %s\r\n", key, value, "ESCｺｰﾄﾞが長すぎます\r\n");
      }
      settings.youbun_color.push_back(value);
      break;
    case Kind::kInyou:
      if (value.size() > kQuoteMarkLimit) {
        FailWithValue(screen, "%s%s\r\n", key, value, "引用符が長すぎます\r\n");
      }
      // Checked before the increment below, so quote_count stays at or under kMaxQuoteMarks and
      // the index stays below it.
      if (settings.quote_count >= static_cast<int>(kMaxQuoteMarks)) {
        Fail(screen, "登録引用符数が１６を越えました。\r\n");
      }
      settings.inyou[settings.quote_count++] = value;
      break;
    case Kind::kEditor:
      if (value.size() > kEditorLimit) {
        FailWithValue(screen, "%s%s\r\n", key, value, "エディター起動コマンドが長すぎます\r\n");
      }
      settings.editor = value;
      break;
    case Kind::kEditorCharset: {
      std::string lower = value;
      ToLowerAscii(lower);
      const auto* found = std::find_if(std::begin(kCharsetNames), std::end(kCharsetNames),
                                       [&](const CharsetName& c) { return lower == c.name; });
      if (found == std::end(kCharsetNames)) {
        FailWithValue(screen, "%s = %s\r\n", key, value,
                      "editor_charsetは auto、utf-8、shift_jis のどれかです。\r\n");
      }
      settings.editor_charset = found->charset;
      break;
    }
    case Kind::kYoubun:
      if (settings.youbun.size() >= kMaxYoubunFiles) {
        Fail(screen, "妖分ファイルの指定は１６ファイルまでです。\r\n");
      }
      settings.youbun.push_back(value);
      break;
    case Kind::kBbs2:
      ParseBbs2(settings, value);
      break;
    case Kind::kDirectory:
      settings.*key.text = value;
      AddBackslash(settings.*key.text);
      break;
    case Kind::kIsRandom: {
      const int n = ReadNumber16(value);
      // The range must be checked before the split into flags: 4 would make paired_flag 2, and a
      // negative number could make shuffle_flag negative.
      if (n < 0 || n > 3) Fail(screen, "is_randomの値が異常です。\r\n");
      settings.is_random = n;
      // The number packs two switches, the low bit and the next one: 1 sets shuffle_flag, 2 sets
      // paired_flag and 3 sets both.
      settings.shuffle_flag = n % 2;
      settings.paired_flag = n / 2;
      break;
    }
    case Kind::kWeekDay:
      StoreName(screen, value, state.week_day_lines, settings.week_day.data(),
                settings.week_day.size(), "曜日指定文字列が長すぎます。\r\n");
      break;
    case Kind::kMonth:
      StoreName(screen, value, state.month_lines, settings.month.data(), settings.month.size(),
                "月指定文字列が長すぎます。\r\n");
      break;
    case Kind::kTimeMes:
      ParseTimeMessage(settings, value);
      break;
    case Kind::kMrTitle:
      settings.mr_title = value;
      CutToLimit(settings.mr_title, kMrTitleLimit);
      break;
    case Kind::kInteger:
      settings.*key.number = ReadNumber16(value);
      break;
    case Kind::kMaxLine:
      settings.max_line = ReadNumber16(value);
      if (settings.max_line < kMinMaxLine) {
        HoldMessage(screen, "max_lineの値が25より少ないです。", "２５行に設定します。", "");
        settings.max_line = kMinMaxLine;
      }
      break;
    case Kind::kLanguage:
      settings.language = ReadNumber16(value);
      // Valid numbers run from 0 to one less than the count of word sets.
      if (settings.language < 0 || settings.language >= YesNoWordSetCount()) {
        HoldMessage(screen, "languageの値が異常です。", "日本語に設定します。", "");
        settings.language = 0;
      }
      break;
    case Kind::kBbs:
      ParseBbs(settings, value);
      break;
    case Kind::kGengou:
      ParseGengou(settings, value);
      break;
    case Kind::kKeisyo:
      // A value over the limit is replaced as a whole instead of being cut, unlike mr_title.
      if (value.size() > kKeisyoLimit) {
        HoldMessage(screen, "ﾃﾞﾌｫﾙﾄの敬称の文字長が6文字を", "越えています。",
                    "「さん」に設定します。");
        settings.default_keisyo = "さん";
      } else {
        settings.default_keisyo = value;
      }
      break;
    case Kind::kFileMask:
      // ParseMasks clears the list first, so a later filemask line replaces an earlier one instead
      // of adding to it.
      ParseMasks(value, settings.filemask);
      break;
    case Kind::kFlag:
      // Reduced to 0 or 1, so a value of 5 or -1 is stored as 1.
      settings.*key.number = ReadNumber16(value) != 0 ? 1 : 0;
      break;
    case Kind::kLevelCnt: {
      const int n = ReadNumber16(value);
      if (n < 0) Fail(screen, "level_cntの数値が異常です。\r\n");
      settings.level_cnt = n;
      break;
    }
  }
}

// Expects a lowered line and tests only its beginning. That is why longer names stand before their
// prefixes in the table: with "editor" ahead of "editor_charset", the charset line would be taken
// as an editor command. A line starting with a blank matches no key and is ignored. The table's
// declared size must equal its number of entries, as a surplus element would have a null name
// here.
const Key* FindKey(const std::string& lower_line) {
  for (const Key& key : kKeys) {
    // compare clamps the length to the line, so a line shorter than the key is simply unequal.
    if (lower_line.compare(0, std::char_traits<char>::length(key.name), key.name) == 0) return &key;
  }
  return nullptr;
}

// The value behind the first "=": for the editor with its leading blanks and
// tabs removed, for every other key with all blanks and tabs removed.
std::string ValueOf(const Key& key, const std::string& line) {
  // Inner blanks are kept because a command may carry arguments: "editor = vi -n" gives "vi -n".
  if (key.kind == Kind::kEditor) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return std::string();
    const size_t start = line.find_first_not_of(" \t", equals + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
  }
  std::string ignored, value;
  // The first call consumes the key up to "=" and returns where the value starts. The second uses
  // a zero byte as its separator, which cannot occur in the line after ReadConfig has cut it, so
  // it runs to the end.
  const size_t behind = CopyToken(ignored, kValueLimit, '=', line, 0);
  CopyToken(value, kValueLimit, '\0', line, behind);
  return value;
}

void CheckAtEnd(ReadState& state) {
  Settings& settings = state.settings;
  Screen& screen = state.screen;
  // No lines at all means the names already in the settings stay. A wrong count is reported, but
  // the program goes on.
  if (state.week_day_lines != 0 && state.week_day_lines != 7) {
    Print(screen, "曜日指定文字列数が合いません。\r\n指定できるのは７です。");
  }
  if (state.month_lines != 0 && state.month_lines != 12) {
    Print(screen, "月指定文字列数が合いません。\r\n指定できるのは１２です。");
  }
  // Runs after the last line, so an editor set anywhere in the configuration takes precedence over
  // the environment. The program ends only if both are empty.
  if (settings.editor.empty()) settings.editor = EditorFromEnvironment(state.environment);
  if (settings.editor.empty()) Fail(screen, "エディターを指定して下さい。\r\n");
  if (settings.youbun.empty()) Fail(screen, "妖分ファイルを指定して下さい。\r\n");
  if (settings.era_name.empty()) settings.era_name = "平成";
  // Catches the -1 from a gengou line without a year, and also a year of 1 or less.
  if (settings.era_base_year <= 0) settings.era_base_year = 1988;
}

}  // namespace

void ParseMasks(std::string_view text, std::vector<std::string>& masks) {
  masks.clear();
  // The copy is made after the list is cleared, so text must not point into an element of masks.
  const std::string value(text);
  size_t start = 0;
  while (masks.size() < kMaxFileMasks && start <= value.size()) {
    size_t end = value.find(',', start);
    if (end == std::string::npos) end = value.size();
    std::string mask;
    for (char c : value.substr(start, end - start)) {
      if (c != ' ' && c != '\t') mask += c;
    }
    // An empty entry ends the list: "a,,b" yields just "a", and a trailing comma adds nothing.
    if (mask.empty()) break;
    CutToLimit(mask, kFileMaskLimit);
    masks.push_back(mask);
    // After the last entry this is one past the size, which ends the loop.
    start = end + 1;
  }
  // Guarantees callers at least one mask, even for an empty text.
  if (masks.empty()) masks.push_back("*.log");
}

void ReadConfig(InFile& file, Settings& settings, Screen& screen,
                const std::vector<std::string>& environment) {
  // Set up front for input without a filemask line. Lists such as bbs and youbun are appended to,
  // so entries already in the settings count towards their limits.
  settings.filemask = {"*.log"};
  ReadState state{settings, screen, environment};
  std::string line;
  while (file.ReadLine(line, kLineRead)) {
    // A longer line is its first piece: the rest never becomes a line of its own.
    file.SkipRestOfLine(line);
    // find returns npos when there is no zero byte, and min then keeps the full length.
    line.resize(std::min(line.find('\0'), line.size()));  // a line is a C string
    CutAtLineEnd(line);
    // The lowered copy serves only to find the key; the value comes from the original line and
    // keeps its letter case.
    std::string lower = line;
    ToLowerAscii(lower);
    if (const Key* key = FindKey(lower)) HandleValue(*key, ValueOf(*key, line), state);
  }
  CheckAtEnd(state);
}

}  // namespace vope
