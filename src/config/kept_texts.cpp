#include "config/kept_texts.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "platform/charset.h"

namespace vope {

namespace {

struct Reason {
  KeepReason why;
  const char* heading;  // what the line before the text says
  const char* box;      // the box's first line once it is kept
};
constexpr Reason kReasons[] = {
    {KeepReason::kRunEnded, "編集中に終了したテキスト", "前回編集中のテキストを"},
    {KeepReason::kNotAdded, "アップファイルに追加できなかったテキスト", "テキストを"},
    {KeepReason::kLeftBehind, "保存できずに残っていたテキスト", "残っていたテキストを"},
};

const Reason& ReasonOf(KeepReason why) {
  for (const Reason& r : kReasons) {
    if (r.why == why) return r;
  }
  return kReasons[0];
}

}  // namespace

std::string KeptTextHeading(KeepReason why, const LocalTime& when) {
  return Format("---- %04d/%02d/%02d %02d:%02d %s ----", when.year, when.month, when.day, when.hour,
                when.minute, ReasonOf(why).heading);
}

FileStatus KeepText(const KeptTexts& kept, std::string_view sjis_text, KeepReason why) {
  std::string text = KeptTextHeading(why, kept.when) + "\r\n" + std::string(sjis_text);
  // The next heading starts a line of its own.
  if (text.back() != '\n') text += "\r\n";
  int unmappable = 0;
  const std::string bytes = kept.host_charset ? HostTextFromSjis(text, unmappable) : text;
  return AppendWhole(kept.path, bytes, FileOwner::kProgram);
}

std::string WhereKept(const KeptTexts& kept, FileStatus status, const std::string& text_file) {
  return status ? Format("テキストは %s の末尾に残しました。", kept.path.c_str())
                : Format("テキストは %s に残してあります。", text_file.c_str());
}

bool KeepLeftoverDraft(Screen& screen, const std::string& text_file, const KeptTexts& kept,
                       KeepReason why) {
  const int64_t size = FileSize(text_file);
  if (size < 0) return true;  // no draft there
  if (size == 0) {
    RemoveFile(text_file);
    return true;
  }
  std::string bytes;
  if (!ReadWholeFile(text_file, bytes)) {
    ShowMessage(screen, Format("%s が読めません。", text_file.c_str()), "",
                "そのまま残してあります。", Wait::kForKey);
    return false;
  }
  int unmappable = 0;
  const std::string text = kept.host_charset ? SjisTextFromHost(bytes, unmappable) : bytes;
  const FileStatus status = KeepText(kept, text, why);
  if (status) {
    RemoveFile(text_file);
    ShowMessage(screen, ReasonOf(why).box, Format("%s の末尾に追加しました。", kept.path.c_str()),
                "", Wait::kForKey);
    return true;
  }
  ShowMessage(screen, Format("%s に追加できませんでした。", kept.path.c_str()),
              FileErrorText(status.error), WhereKept(kept, status, text_file), Wait::kForKey);
  return false;
}

}  // namespace vope
