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

namespace {

// The heading and the text, already in the file's charset, at the end of the file.
FileStatus AppendKept(const KeptTexts& kept, std::string text, KeepReason why) {
  const std::string heading = KeptTextHeading(why, kept.when) + "\r\n";
  int unmappable = 0;
  std::string bytes = kept.host_charset ? HostTextFromSjis(heading, unmappable) : heading;
  bytes += text;
  // The next heading starts a line of its own.
  if (bytes.back() != '\n') bytes += kept.host_charset ? "\n" : "\r\n";
  return AppendWhole(kept.path, bytes, FileOwner::kProgram);
}

// A draft the editor saved in its own charset is kept in it as it is, so that
// not even a character Shift-JIS lacks is lost; only its line ends and a byte
// order mark follow the file's way.
std::string AsSavedByTheEditor(std::string_view saved) {
  if (saved.substr(0, kUtf8Bom.size()) == kUtf8Bom) saved.remove_prefix(kUtf8Bom.size());
  std::string text;
  text.reserve(saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i] == '\r' && i + 1 < saved.size() && saved[i + 1] == '\n') continue;
    text += saved[i];
  }
  return text;
}

}  // namespace

FileStatus KeepText(const KeptTexts& kept, std::string_view sjis_text, KeepReason why) {
  int unmappable = 0;
  return AppendKept(
      kept, kept.host_charset ? HostTextFromSjis(sjis_text, unmappable) : std::string(sjis_text),
      why);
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
  const FileStatus status = kept.host_charset && !SavedInShiftJis(bytes)
                                ? AppendKept(kept, AsSavedByTheEditor(bytes), why)
                                : KeepText(kept, bytes, why);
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
