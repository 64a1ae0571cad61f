#include "log/entry_rows.h"

#include <array>

#include "base/text_utils.h"
#include "console/screen.h"
#include "log/host_layout.h"
#include "log/open_log.h"

namespace vope {

namespace {

constexpr size_t npos = std::string_view::npos;

// What a step of a kind's rows takes from the log.
enum class Take {
  kLine,           // a line up to and including its LF, at most 81 bytes
  kTitleLine,      // the title row: its line up to its end, a longer one filling the row
  kSkippedLine,    // a line passed over up to its CR LF
  kOneLinePrefix,  // the line's first 48 bytes cut at their last blank, then the rest passed over
  kNewFileLine,    // the notice's line, at most 83 bytes, then the whole line passed over
  kFileAreaRow,    // not from the entry: the line that listed its file area
  kFixedText,      // not from the log: the kind's title
  kBlankRow,       // a row of blanks
};

constexpr int kNotDrawn = -1;

struct RowStep {
  Take take;
  int row;
  RowStyle style;
};

constexpr size_t kMostSteps = 5;
struct KindRows {
  int kind;
  RowsFor which;
  std::array<RowStep, kMostSteps> steps;
  size_t count;
  const char* title;  // the text of a kFixedText step
};

constexpr RowStep kFirstLine{Take::kLine, 1, RowStyle::kHighlighted};
constexpr RowStep kSecondLine{Take::kLine, 2, RowStyle::kHighlighted};
constexpr RowStep kPassedLine{Take::kSkippedLine, kNotDrawn, RowStyle::kBlank};
constexpr RowStep kCentredTitle{Take::kFixedText, 2, RowStyle::kCentered};

// In the order they are read; the rows of a kind for the list are those of
// the reader unless the kind has its own list rows.
constexpr KindRows kKindRows[] = {
    {kBoardMessage,
     RowsFor::kReader,
     {kFirstLine, kSecondLine, RowStep{Take::kTitleLine, kRuleRow, RowStyle::kTitle}},
     3,
     nullptr},
    {kPrivateMail,
     RowsFor::kReader,
     {kFirstLine, kSecondLine, RowStep{Take::kTitleLine, kRuleRow, RowStyle::kTitle}},
     3,
     nullptr},
    {kTelegram,
     RowsFor::kReader,
     {kCentredTitle, RowStep{Take::kLine, kFirstBodyRow, RowStyle::kHighlighted},
      RowStep{Take::kLine, kFirstBodyRow + 1, RowStyle::kHighlighted},
      RowStep{Take::kLine, kFirstBodyRow + 2, RowStyle::kHighlighted},
      RowStep{Take::kLine, kFirstBodyRow + 3, RowStyle::kHighlighted}},
     5,
     "☆ 電報 ☆"},
    {kTelegram,
     RowsFor::kList,
     {RowStep{Take::kLine, kNotDrawn, RowStyle::kBlank}, kFirstLine, kSecondLine,
      RowStep{Take::kBlankRow, kRuleRow, RowStyle::kUnderlined}},
     4,
     nullptr},
    {kNewFileNotice,
     RowsFor::kReader,
     {RowStep{Take::kNewFileLine, kRuleRow, RowStyle::kUnderlined},
      RowStep{Take::kBlankRow, 2, RowStyle::kBlank},
      RowStep{Take::kFileAreaRow, 1, RowStyle::kHighlighted}},
     3,
     nullptr},
    {kOneLineBoard,
     RowsFor::kReader,
     {RowStep{Take::kOneLinePrefix, 2, RowStyle::kHighlighted}},
     1,
     nullptr},
    {kMailStatus, RowsFor::kReader, {kPassedLine, kCentredTitle}, 2, "☆メール送付状況☆"},
    {kDownloadStatus, RowsFor::kReader, {kPassedLine, kCentredTitle}, 2, "☆ファイルダウン状況☆"},
    {kAccessLog,
     RowsFor::kReader,
     {kPassedLine, kPassedLine, kCentredTitle},
     3,
     "☆アクセスログリスト☆"},
};

const KindRows* RowsOf(int kind, RowsFor which) {
  const KindRows* reader = nullptr;
  for (const KindRows& k : kKindRows) {
    if (k.kind != kind) continue;
    if (k.which == which) return &k;
    if (k.which == RowsFor::kReader) reader = &k;
  }
  return reader;
}

// The title row: the third line up to its line end. A line longer than the
// read fills the row; what the read took beyond the row's last whole character
// goes back to the log, so the body goes on with the first character not shown
// and none is cut between them.
std::string ReadTitleRow(InFile& log) {
  const int64_t start = log.Tell();
  std::string title = log.ReadLine(host::kHeaderLineRead);
  if (title.find_first_of("\r\n") == std::string::npos) {
    CutToLimit(title, kScreenColumns);
    log.Seek(start + static_cast<int64_t>(title.size()));
  } else {
    if (title.size() == host::kHeaderLineRead && title.back() == '\r') {
      const int64_t lf_at = log.Tell();
      if (log.ReadByte() != '\n') log.Seek(lf_at);  // the LF that did not fit the read
    }
    CutAtLineEnd(title);
  }
  return title;
}

// The step's text; the log is left where the rows go on.
std::string TakeStep(const OpenLog& open, const IndexRecord& record, const KindRows& rows,
                     Take take) {
  InFile& log = *open.log;
  switch (take) {
    case Take::kLine:
      return log.ReadLine(host::kHeaderLineRead);
    case Take::kTitleLine:
      return ReadTitleRow(log);
    case Take::kSkippedLine:
      SkipLine(log);
      return std::string();
    case Take::kOneLinePrefix: {
      std::string board = log.Read(host::kResultLineBytes);
      CutAtLastBlank(board);
      SkipLine(log);
      return board;
    }
    case Take::kNewFileLine: {
      const int64_t start = log.Tell();
      std::string line = log.ReadLine(host::kNewFileLineRead);
      log.Seek(start);
      SkipLine(log);
      return line;
    }
    case Take::kFileAreaRow: {
      const int64_t at = log.Tell();
      std::string row = FileAreaRow(open, record.value);
      log.Seek(at);
      return row;
    }
    case Take::kFixedText:
      return rows.title;
    case Take::kBlankRow:
      return BlankLine;
  }
  return std::string();
}

// Where the step's reading ends in the bytes, from at on; npos when the bytes end first.
size_t StepEnd(std::string_view bytes, size_t at, Take take) {
  auto past = [&](std::string_view end, size_t from) {
    const size_t found = from > bytes.size() ? npos : bytes.find(end, from);
    return found == npos ? npos : found + end.size();
  };
  switch (take) {
    case Take::kLine:
    case Take::kTitleLine:
      return past("\n", at);
    case Take::kSkippedLine:
    case Take::kNewFileLine:
      return past("\r\n", at);
    case Take::kOneLinePrefix:
      return past("\r\n", at + host::kResultLineBytes);
    case Take::kFileAreaRow:
    case Take::kFixedText:
    case Take::kBlankRow:
      return at;
  }
  return npos;
}

}  // namespace

HeaderRows ReadHeaderRows(const OpenLog& log, const IndexRecord& record, RowsFor which) {
  HeaderRows drawn;
  const KindRows* rows = RowsOf(record.kind, which);
  if (rows == nullptr || !log.log) return drawn;
  log.log->Seek(static_cast<uint32_t>(record.position));
  for (size_t i = 0; i < rows->count; ++i) {
    const RowStep& step = rows->steps[i];
    std::string text = TakeStep(log, record, *rows, step.take);
    if (step.row != kNotDrawn) drawn.push_back({step.row, step.style, std::move(text)});
  }
  return drawn;
}

size_t HeaderRowsEnd(std::string_view own_bytes, int kind) {
  const KindRows* rows = RowsOf(kind, RowsFor::kReader);
  if (rows == nullptr) return npos;
  size_t at = 0;
  for (size_t i = 0; i < rows->count && at != npos; ++i) {
    at = StepEnd(own_bytes, at, rows->steps[i].take);
  }
  return at;
}

bool HasBody(int kind) {
  return kind != kTelegram && RowsOf(kind, RowsFor::kReader) != nullptr;
}

const char* FixedRowText(int kind) {
  const KindRows* rows = RowsOf(kind, RowsFor::kReader);
  return rows != nullptr ? rows->title : nullptr;
}

std::string FileAreaRow(const OpenLog& log, int area) {
  return ReadTableField(log, log.file_areas, host::kResultLineBytes, 0, log.file_areas.Row(area));
}

}  // namespace vope
