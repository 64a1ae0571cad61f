// The scan with its look-ahead, on any log: beside memory safety, the index
// it writes holds one record per entry counted, each of a known kind and at a
// line that begins with an entry template of that kind, in the order of the
// log, a message's board and number and a notice's number those its lines
// hold; the counts add up; the running count never goes back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "log/entry_header.h"
#include "log/header_numbers.h"
#include "log/index.h"
#include "log/scan.h"
#include "log/templates.h"
#include "platform/files.h"
#include "support/world.h"

namespace vope::fuzz {
namespace {

// A header's number as the reader's tokens take it from a stream of the line.
int32_t StreamNumber(std::string_view line, int label_count, char label_stop, int count,
                     char stop) {
  auto file = InFile::FromBytes(std::string(line));
  std::string token;
  ReadToken(token, label_count, label_stop, TokenMode::kPlain, *file);
  ReadToken(token, count, stop, TokenMode::kPlain, *file);
  return DecimalValue(token);
}

class CheckedProgress : public ScanProgress {
 public:
  void Counted(int32_t count) override {
    if (count < last_) Fail("the running count went back");
    last_ = count;
  }
  void Finished(int32_t count) override {
    if (finished_++ != 0) Fail("the scan finished twice");
    if (count < last_) Fail("the final count is below the running count");
  }

 private:
  int32_t last_ = 0;
  int finished_ = 0;
};

// The entry templates a record of the kind stands on.
bool KindFitsTemplate(int kind, int number) {
  switch (kind) {
    case kBoardMessage:
      return number == kMessageLine;
    case kPrivateMail:
      return number == kMailLine;
    case kTelegram:
      return number == kTelegramBellLine || number == kTelegramLine || number == kTelegramBlankLine;
    case kNewFileNotice:
      return number == kNewFileLine;
    case kOneLineBoard:
      return number == kOneLineBoardLine;
    case kMailStatus:
      return number == kMailStatusLine;
    case kDownloadStatus:
      return number == kDownloadStatusLine;
    case kAccessLog:
      return number == kAccessLogLine;
    default:
      return false;
  }
}

void CheckIndex(std::string_view log_bytes, const OpenLog& log, const std::string& index_path) {
  std::string index;
  if (!ReadWholeFile(index_path, index)) Fail("the index cannot be read");
  const EntryCounts& c = log.counts;
  if (index.size() != static_cast<size_t>(c.entry_count) * kIndexRecordSize) {
    Fail("the index does not hold one record per entry counted");
  }
  EntryCounts counted;
  int64_t previous = -1;
  for (size_t at = 0; at < index.size(); at += kIndexRecordSize) {
    const IndexRecord r = DecodeIndexRecord(std::string_view(index).substr(at, kIndexRecordSize));
    const int64_t pos = static_cast<uint32_t>(r.position);
    if (pos <= previous || pos >= static_cast<int64_t>(log_bytes.size())) {
      Fail("a record's position is out of the log's order", log_bytes.substr(0, 200));
    }
    previous = pos;
    // The line as the scan reads it there: up to its LF, at most 82 bytes.
    std::string_view line = log_bytes.substr(static_cast<size_t>(pos), 82);
    if (const size_t lf = line.find('\n'); lf != std::string_view::npos)
      line = line.substr(0, lf + 1);
    if (!KindFitsTemplate(r.kind, MatchEntryTemplates(line))) {
      Fail("a record stands on a line that is no entry of its kind", line);
    }
    if (r.kind == kBoardMessage) {
      // The board in the next line, the number in this one, as the reader's
      // tokens take them from a stream.
      const std::string_view next = log_bytes.substr(static_cast<size_t>(pos) + line.size(), 81);
      if (r.value != static_cast<int16_t>(StreamNumber(next, host::kSectionLabelBytes, 'n',
                                                       host::kSectionNumberBytes, ':'))) {
        Fail("a message's board is not its second line's", next);
      }
      if (r.number !=
          StreamNumber(line, host::kSenderLabelBytes, '#', host::kMessageNumberBytes, 'i')) {
        Fail("a message's number is not its line's", line);
      }
    } else if (r.kind == kNewFileNotice) {
      if (r.number != FileNumberIn(line)) Fail("a notice's number is not its line's", line);
    } else if (r.value != 0 || r.number != 0) {
      Fail("a record of a kind without numbers has some");
    }
    ++counted.entry_count;
    if (r.kind == kBoardMessage || r.kind == kOneLineBoard) ++counted.message_count;
    if (r.kind == kPrivateMail) ++counted.mail_count;
    if (r.kind == kTelegram) ++counted.telegram_count;
    if (r.kind == kNewFileNotice) ++counted.newfile_count;
  }
  if (counted.message_count != c.message_count || counted.mail_count != c.mail_count ||
      counted.telegram_count != c.telegram_count || counted.newfile_count != c.newfile_count) {
    Fail("the counts do not add up to the records");
  }
}

}  // namespace
}  // namespace vope::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vope;
  using namespace vope::fuzz;
  const std::string_view log_bytes(reinterpret_cast<const char*>(data), size);
  WriteFile("fuzz.log", log_bytes);
  for (int lm_writing : {0, 1}) {
    World world;
    OpenLog& log = world.log();
    log.log_path = ProgramDir() + "fuzz.log";
    CheckedProgress progress;
    const std::string& index_path = world.session().paths.index_path;
    if (ScanLog(log.log_path, index_path, lm_writing, progress, log, kWorldScanSizes) !=
        ScanResult::kDone) {
      Fail("the scan failed on a log that is there");
    }
    CheckIndex(log_bytes, log, index_path);
  }
  return 0;
}
