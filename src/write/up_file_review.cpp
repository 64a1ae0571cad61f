#include "write/up_file_review.h"

#include "base/text_utils.h"
#include "config/up_file_prep.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "write/compose.h"
#include "write/up_file.h"

namespace vope {

namespace {

constexpr const char* kNotRewritten = "アップファイルは書き換えませんでした。";

// The text the editor saved goes to the end of vopetxt.sav, as it was saved.
ReviewResult KeepEdited(Screen& screen, const UpFileReview& r) {
  KeepLeftoverDraft(screen, r.text_file, r.kept, KeepReason::kNotRewritten);
  return ReviewResult::kKept;
}

// The old up file stays as the newest backup (a copy; the older backups move
// on), then the edited text takes its place whole. On a failure the up file
// is as it was, and the edited text is kept.
ReviewResult Rewrite(Screen& screen, const UpFileReview& r, const std::string& original,
                     const std::string& edited) {
  if (!MoveBackupsOn(screen, r.up_dir, r.up_file, kNotRewritten)) return KeepEdited(screen, r);
  const std::string backup = BackupName(r.up_file);
  FileStatus status = ReplaceFile(r.up_dir + backup, original);
  if (!status) {
    ShowMessage(screen, Format("%s に書き込めませんでした。", backup.c_str()),
                FileErrorText(status.error), kNotRewritten, Wait::kForKey);
    return KeepEdited(screen, r);
  }
  status = ReplaceFile(r.up_dir + r.up_file, edited);
  if (!status) {
    ShowMessage(screen, Format("%s に書き込めませんでした。", r.up_file.c_str()),
                FileErrorText(status.error), "アップファイルは元のままです。", Wait::kForKey);
    return KeepEdited(screen, r);
  }
  RemoveFile(r.text_file);
  ShowMessage(screen, "アップファイルを書き換えました。",
              Format("元のアップファイルは %s にあります。", backup.c_str()), "", Wait::kForKey);
  return ReviewResult::kRewritten;
}

}  // namespace

UpFileReview ReviewOf(const Session& session, const WriteState& state, const std::string& up_dir,
                      const std::string& up_file) {
  return UpFileReview{up_dir,
                      up_file,
                      session.settings.editor,
                      session.paths.text_file,
                      state.convert_drafts,
                      KeptTextsOf(session.paths, state)};
}

ReviewResult ReviewUpFile(Screen& screen, const UpFileReview& r) {
  std::string original;
  if (!ReadWholeFile(r.up_dir + r.up_file, original) || original.empty()) {
    ShowMessage(screen, "", "アップファイルはまだありません。", "", Wait::kForKey);
    return ReviewResult::kNoUpFile;
  }
  // A draft left in the text file is kept before the text takes its place.
  if (!KeepLeftoverDraft(screen, r.text_file, r.kept, KeepReason::kLeftBehind)) {
    return ReviewResult::kNotEdited;
  }
  DraftConversion draft(r.convert);
  int going = 0, coming = 0;
  if (!WriteDraftFile(screen, r.text_file, draft.ToEditor(original, going))) {
    return ReviewResult::kNotEdited;
  }
  RunEditor(screen, r.editor, r.text_file);
  std::string saved;
  if (!ReadWholeFile(r.text_file, saved)) return ReviewResult::kUnchanged;  // the editor removed it
  // The host takes the up file with CR LF, whatever line ends the editor saved.
  const std::string edited = WithCrLfLineEnds(draft.FromEditor(saved, coming));
  if (edited == original) {
    RemoveFile(r.text_file);
    return ReviewResult::kUnchanged;
  }
  // A changed text keeps the 〓 it went out with.
  ShowUnmappable(screen, going + coming);
  if (AskYesNo(screen, "アップファイルを書き換えますか？", "") != kYes)
    return KeepEdited(screen, r);
  return Rewrite(screen, r, original, edited);
}

}  // namespace vope
