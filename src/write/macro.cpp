#include "write/macro.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/text_utils.h"
#include "base/version.h"
#include "config/keywords.h"
#include "console/dialogs.h"
#include "console/highlight.h"

namespace vope {

namespace {

constexpr size_t kTemplateLineRead = 81;
constexpr int kKoki = 660;  // the imperial year is the year plus 660

// The macro variables, numbered from 1 in this order.
enum Variable : int {
  kUnknownName = 0,
  kNum,
  kSec,
  kId,
  kHandle,
  kYr,
  kMn,
  kDy,
  kWd,
  kHr,
  kMt,
  kSc,
  kTitle,
  kMes,
  kTm,
  kKyr,
  kGyr,
  kGengou,
  kKeisyo,
  kBrdName,
  kVer,
  kRand,
  kYouLevel,
  kYouCnt,
};

constexpr std::array<std::string_view, 23> kMacroVariables = {
    "num",    "sec",    "id",       "handle", "yr",   "mn",        "dy",      "wd",
    "hr",     "mt",     "sc",       "title",  "mes",  "tm",        "kyr",     "gyr",
    "gengou", "keisyo", "brd_name", "ver",    "rand", "you_level", "you_cnt",
};
constexpr std::string_view kRandName = "rand";

// One expansion: the run's values, the piece's fields, and the time read at its start.
struct Expansion {
  RunValues& run;
  const MacroFields& fields;
  std::string& out;
  MacroPart part;
  LocalTime now;
};

Variable VariableOf(std::string name) {
  ToLowerAscii(name);
  int number = kUnknownName;
  for (size_t i = 0; i < kMacroVariables.size(); ++i) {
    if (name == kMacroVariables[i]) {
      number = static_cast<int>(i) + 1;
      break;
    }
  }
  if (name.compare(0, kRandName.size(), kRandName) == 0) number = kRand;
  return static_cast<Variable>(number);
}

// The decimal number after "rand": blanks and tabs skipped, an optional sign,
// the digits up to the first other character; a 32-bit value.
int32_t RandUpper(std::string_view rest) {
  size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  bool negative = false;
  if (i < rest.size() && (rest[i] == '-' || rest[i] == '+')) negative = rest[i++] == '-';
  uint32_t value = 0;
  for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint32_t>(rest[i] - '0');
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

void WriteRand(Expansion& e, std::string_view name) {
  const int32_t lower = e.run.session.settings.head_random;
  const int32_t upper = RandUpper(name.substr(kRandName.size()));
  // The range is a 32-bit value as well, and it wraps.
  int32_t range =
      static_cast<int32_t>(static_cast<uint32_t>(upper) - static_cast<uint32_t>(lower) + 1u);
  if (range < 2) {
    e.out += Format("%d", lower);
    return;
  }
  range = std::min(range, kRandomMax);
  e.out += Format("%d", e.run.state.random.Next() % range + lower);
}

void WriteMessageFile(Expansion& e) {
  Screen& screen = e.run.screen;
  const std::string& path = e.run.session.paths.message_file;
  // The program's own file: a 0x1A that a field carried in is a byte of the message.
  std::string message;
  if (!ReadOwnTextFile(path, message)) {
    ShowNotFound(screen, "(WriteMacro関数内)", path);
    AbortProgram(screen, AbortMode::kFatalBox);
  }
  e.out += message;
}

bool NumberedKind(int kind) {
  return kind == kBoardMessage || kind == kNewFileNotice || kind == kOneLineBoard;
}

void WriteSection(Expansion& e) {
  const int sec = e.fields.sec;
  const int kind = e.fields.kind;
  if (e.part == MacroPart::kTemplate) {
    e.out += Format("%d", sec);
  } else if (kind == kBoardMessage || kind == kOneLineBoard) {
    e.out += Format("M%d", sec);
  } else if (kind == kPrivateMail) {
    e.out += "MAIL";
  } else if (kind == kNewFileNotice) {
    e.out += Format("F%d", sec);
  }
}

// Counted when a stage of the piece first asks, then kept with the piece.
int Hits(Expansion& e) {
  KeywordHits* hits = e.fields.hits.get();
  if (hits == nullptr) return 0;
  if (!hits->count) hits->count = CountKeywordHits(e.run.session, e.run.screen, hits->lines);
  return *hits->count;
}

void WriteVariable(Expansion& e, const std::string& name) {
  const Settings& s = e.run.session.settings;
  const MacroFields& h = e.fields;
  const LocalTime& t = e.now;
  const bool body = e.part == MacroPart::kBody;
  switch (VariableOf(name)) {
    case kUnknownName:
      e.out += '%';
      break;
    case kNum:
      if (h.num >= 1 && NumberedKind(h.kind)) e.out += Format("%d", h.num);
      break;
    case kSec:
      WriteSection(e);
      break;
    case kId:
      e.out += h.id;
      break;
    case kHandle:
      e.out += h.handle;
      break;
    case kYr:
      e.out += Format("%4d", t.year);
      break;
    case kMn:
      e.out += s.month[std::clamp(t.month - 1, 0, 11)];
      break;
    case kDy:
      e.out += Format("%02d", t.day);
      break;
    case kWd:
      e.out += s.week_day[std::clamp(t.weekday, 0, 6)];
      break;
    case kHr:
      e.out += Format("%02d", t.hour);
      break;
    case kMt:
      e.out += Format("%02d", t.minute);
      break;
    case kSc:
      e.out += Format("%02d", t.second);
      break;
    case kTitle:
      e.out += h.title;
      break;
    case kMes:
      WriteMessageFile(e);
      break;
    case kTm:
      WriteTimeMessage(s, t, e.out);
      break;
    case kKyr:
      e.out += Format("%4d", t.year + kKoki);
      break;
    case kGyr:
      e.out += Format("%d", t.year - s.era_base_year);
      break;
    case kGengou:
      e.out += s.era_name;
      break;
    case kKeisyo:
      e.out += h.keisyo;
      break;
    case kBrdName:
      e.out += h.brd_name;
      break;
    case kVer:
      e.out += kVersionNumber;
      break;
    case kRand:
      WriteRand(e, name);
      break;
    case kYouLevel:
      // level_cnt 0 counts every hit as the first level.
      if (!body) e.out += Format("%d", s.level_cnt > 0 ? Hits(e) / s.level_cnt + 1 : 1);
      break;
    case kYouCnt:
      if (!body) e.out += Format("%d", Hits(e));
      break;
  }
}

bool IsHeaderOrFooter(MacroPart part) {
  return part == MacroPart::kHeader || part == MacroPart::kFooter;
}

// Reads past the separator line that opens the chosen entry. An empty list
// writes nothing; a file without the entry's separator ends the program.
bool FindEntry(RunValues& run, TextInFile& in, MacroPart part) {
  const int entry = PickHeaderFooter(run, part);
  int separators = 0;
  std::string line;
  while (in.ReadLine(line, kTemplateLineRead)) {
    in.SkipRestOfLine(line);  // only a line's start can make a separator
    if (line[0] != '#') continue;
    if (entry < 0) return false;  // a file with separators but no counted entry
    if (++separators == entry + 1) return true;
  }
  Screen& screen = run.screen;
  ShowMessage(screen, "エラー", "ヘッダーもしくはフッターファイルが",
              "正しく「#」で囲まれていません", Wait::kForKey);
  AbortProgram(screen, AbortMode::kFatalBox);
}

// The name up to the closing "%"; false when the template ends first.
bool ReadMacroName(TextInFile& in, std::string& name) {
  name.clear();
  for (int c = in.ReadChar(); c >= 0; c = in.ReadChar()) {
    if (c == '%') return true;
    name += static_cast<char>(c);
  }
  return false;
}

// The entry's display lines that do not begin with one of the configured quote marks.
std::vector<std::string> UnquotedLines(Writing& w, const LineTable& table) {
  std::vector<std::string> lines;
  if (!w.log.log) return lines;
  const Settings& s = w.session.settings;
  for (int i = 0; i < table.count; ++i) {
    std::string line = ReadBodyLine(*w.log.log, table, i);
    const bool quoted = std::any_of(
        s.inyou.begin(), s.inyou.begin() + s.quote_count,
        [&](const std::string& mark) { return line.compare(0, mark.size(), mark) == 0; });
    if (!quoted) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

RunValues RunValuesOf(Writing& w) {
  return RunValues{w.session, w.screen, w.state, w.log.lists};
}

MacroFields FieldsOf(Writing& w, const CurrentEntry& entry, const EntryHeader& h) {
  MacroFields fields;
  fields.kind = entry.kind();
  fields.sec = h.sec;
  fields.num = h.num;
  fields.id = h.id;
  fields.handle = h.handle;
  fields.title = h.title;
  fields.keisyo = h.keisyo;
  fields.brd_name = h.brd_name;
  fields.hits =
      std::make_shared<KeywordHits>(KeywordHits{UnquotedLines(w, entry.lines), std::nullopt});
  return fields;
}

void WriteMacro(RunValues& run, const MacroFields& fields, std::string& out, TextInFile& in,
                MacroPart part) {
  Expansion e{run, fields, out, part, run.state.clock()};
  if (IsHeaderOrFooter(part) && !FindEntry(run, in, part)) return;
  int prev = '\n';
  std::string text;
  for (int c = in.ReadChar(); c >= 0; c = in.ReadChar()) {
    if (prev == '\n' && c == ';') {
      in.ReadLine(text, kTemplateLineRead);  // a comment line, however long
      in.SkipRestOfLine(text);
      continue;
    }
    if (prev == '\n' && c == '#' && IsHeaderOrFooter(part)) return;  // the entry ends
    if (c == '%') {
      if (!ReadMacroName(in, text)) {
        ShowMessage(run.screen, "エラー", "マクロコマンドがただしく「%」で囲まれていませんので",
                    "このままでは正常にアップファイルが作成できません。", Wait::kForKey);
        return;
      }
      WriteVariable(e, text);
      prev = '%';
      continue;
    }
    out += static_cast<char>(c);
    prev = c;
  }
}

int PickHeaderFooter(RunValues& run, MacroPart part) {
  HeaderFooterLists& lists = run.lists;
  HeaderFooterPositions& positions = run.state.positions;
  const Settings& s = run.session.settings;
  const bool paired = s.paired_flag != 0;
  const bool header = part == MacroPart::kHeader;
  // Paired, the list with fewer entries (the footer list when they are even)
  // supplies the index for both, and only the footer moves it on.
  const bool use_headers = paired ? lists.headers.count < lists.footers.count : header;
  EntryOrder& list = use_headers ? lists.headers : lists.footers;
  int& pos = use_headers ? positions.header_pos : positions.footer_pos;
  if (list.count == 0) return -1;
  if (pos >= list.count) pos = 0;  // the list of another log's file was longer
  const int entry = list.order[pos];
  if (!paired || !header) {
    if (++pos >= list.count) {
      pos = 0;
      if (s.shuffle_flag != 0) ShuffleOrder(list, run.state.random);
    }
  }
  return entry;
}

int CountKeywordHits(const Session& session, Screen& screen,
                     const std::vector<std::string>& lines) {
  int no_index = 0;  // not read for the hit-count file
  const LoadedKeywords counting = LoadKeywords(screen, session.settings, session.paths.program_dir,
                                               no_index, KeywordFile::kHitCount);
  // Without the hit-count file the keywords in use count; the highlighting's
  // table is never touched.
  const KeywordTable& keywords = counting.table ? *counting.table : screen.keywords();
  int hits = 0;
  for (const std::string& line : lines) {
    for (size_t pos = 0; pos < line.size();) {
      const int k = FindKeywordAt(keywords, line, pos);
      if (k < 0) {
        ++pos;
        continue;
      }
      ++hits;
      pos += keywords[static_cast<size_t>(k)].size();
    }
  }
  return hits;
}

void WriteTimeMessage(const Settings& settings, const LocalTime& now, std::string& out) {
  const int t = now.hour * 100 + now.minute;
  const int weekday = now.weekday + 1;  // 1 Sunday to 7 Saturday
  for (const TimeMessage& row : settings.time_mes) {
    if (row.from <= t && t <= row.to && (row.day == 0 || row.day == weekday)) {
      out += row.text;
      return;
    }
  }
}

}  // namespace vope
