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
    {KeepReason::kNotRewritten, "アップファイルを書き換えなかったテキスト", "編集したテキストを"},
    {KeepReason::kDeclined, "アップファイルに追加しなかったテキスト", "テキストを"},
    {KeepReason::kAsSaved, "「〓」にする前のテキスト", "保存したままのテキストを"},
    {KeepReason::kEditorFailed, "エディターが異常終了した時のテキスト", "テキストを"},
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

std::string InKeptCharset(const KeptTexts& kept, std::string_view sjis) {
  int unmappable = 0;
  return TextForEditor(sjis, kept.charset, unmappable);
}

// The heading and the text, already in the file's charset, at the end of the file.
FileStatus AppendKept(const KeptTexts& kept, std::string_view text, KeepReason why) {
  std::string bytes = InKeptCharset(kept, KeptTextHeading(why, kept.when) + "\r\n");
  bytes += text;
  // The next heading starts a line of its own.
  if (bytes.back() != '\n') bytes += kept.charset == TextCharset::kUtf8 ? "\n" : "\r\n";
  return AppendWhole(kept.path, bytes, FileOwner::kProgram);
}

// A UTF-8 draft as a UTF-8 file keeps it: without its byte order mark, its
// lines ending in LF.
std::string AsSavedByTheEditor(std::string_view saved) {
  if (saved.substr(0, kUtf8Bom.size()) == kUtf8Bom) saved.remove_prefix(kUtf8Bom.size());
  return WithLfLineEnds(saved);
}

// A draft left in either charset, as the file keeps it: as it is when the
// bytes are valid in the file's charset or the other charset's reading would
// lose a character, else converted.
std::string LeftDraftInKeptCharset(const KeptTexts& kept, std::string_view bytes) {
  int lost = 0;
  if (kept.charset == TextCharset::kUtf8) {
    if (IsValidUtf8(bytes) || !IsValidShiftJis(bytes)) return AsSavedByTheEditor(bytes);
    const std::string utf8 = TextForEditor(bytes, kept.charset, lost);
    return lost == 0 ? utf8 : std::string(bytes);
  }
  if (IsValidShiftJis(bytes)) return std::string(bytes);
  const std::string sjis = SjisFromUtf8(bytes, &lost);
  return lost == 0 ? sjis : std::string(bytes);
}

}  // namespace

FileStatus KeepText(const KeptTexts& kept, std::string_view sjis_text, KeepReason why) {
  return AppendKept(kept, InKeptCharset(kept, sjis_text), why);
}

FileStatus KeepSavedBytes(const KeptTexts& kept, std::string_view saved, KeepReason why) {
  return AppendKept(kept, saved, why);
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
    DeleteFile(text_file);
    return true;
  }
  std::string bytes;
  if (!ReadWholeFile(text_file, bytes)) {
    ShowMessage(screen, Format("%s が読めません。", text_file.c_str()), "",
                "そのまま残してあります。", Wait::kForKey);
    return false;
  }
  const FileStatus status = AppendKept(kept, LeftDraftInKeptCharset(kept, bytes), why);
  if (status) {
    DeleteFile(text_file);
    ShowMessage(screen, ReasonOf(why).box, Format("%s の末尾に追加しました。", kept.path.c_str()),
                "", Wait::kForKey);
    return true;
  }
  ShowMessage(screen, Format("%s に追加できませんでした。", kept.path.c_str()),
              FileErrorText(status.error), WhereKept(kept, status, text_file), Wait::kForKey);
  return false;
}

}  // namespace vope
