#include "write/up_file_review.h"

#include "base/draft_conversion.h"
#include "base/text_utils.h"
#include "config/up_file_prep.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "platform/files.h"
#include "write/compose.h"
#include "write/up_file.h"

namespace vope {

namespace {

// What the boxes say of the file: the up file, or a file named in them.
struct ReviewWords {
  const char* question;
  const char* rewritten;
  const char* not_rewritten;
  const char* as_it_was;
  const char* backup;
};
constexpr ReviewWords kUpFileWords = {
    "アップファイルを書き換えますか？", "アップファイルを書き換えました。",
    "アップファイルは書き換えませんでした。", "アップファイルは元のままです。",
    "元のアップファイルは %s にあります。"};
constexpr ReviewWords kFileWords = {"%s を書き換えますか？", "%s を書き換えました。",
                                    "%s は書き換えませんでした。", "%s は元のままです。",
                                    "元のファイルは %s にあります。"};

// One of the texts above, with the file's name where it has a place for it.
std::string Say(const char* words, const std::string& name) {
  return Format(words, name.c_str());
}

struct Review {
  Screen& screen;
  const FileReview& r;
  const ReviewWords& words;
  std::string name;  // the file's name, as the boxes show it
};

// The text the editor saved goes to the end of vopetxt.sav, as it was saved.
ReviewResult KeepEdited(Review& v) {
  KeepLeftoverDraft(v.screen, v.r.text_file, v.r.kept, KeepReason::kNotRewritten);
  return ReviewResult::kKept;
}

ReviewResult NotWritten(Review& v, const std::string& file, FileStatus status, const char* then) {
  ShowMessage(v.screen, Format("%s に書き込めませんでした。", file.c_str()),
              FileErrorText(status.error), Say(then, v.name), Wait::kForKey);
  return KeepEdited(v);
}

// The new text and the copy of the old one are written beside the file and
// flushed first; only then do the backups move on, the copy become the newest
// backup and the new text take the file's name. A failure on the way leaves
// the file and every backup as they were, and the edited text is kept.
ReviewResult Rewrite(Review& v, const std::string& original, const std::string& edited) {
  const std::string dir = DirectoryOf(v.r.path), backup = BackupName(v.name);
  Replacement fresh(v.r.path, edited);
  if (!fresh.status()) return NotWritten(v, v.name, fresh.status(), v.words.not_rewritten);
  Replacement copy(dir + backup, original);
  if (!copy.status()) return NotWritten(v, backup, copy.status(), v.words.not_rewritten);
  BackupRotation rotation(dir, v.name);
  if (!rotation.MoveOn(v.screen, Say(v.words.not_rewritten, v.name))) return KeepEdited(v);
  if (const FileStatus status = copy.Commit(); !status) {
    rotation.Undo();
    return NotWritten(v, backup, status, v.words.not_rewritten);
  }
  if (const FileStatus status = fresh.Commit(); !status) {
    DeleteFile(dir + backup);
    rotation.Undo();
    return NotWritten(v, v.name, status, v.words.as_it_was);
  }
  rotation.Keep();
  DeleteFile(v.r.text_file);
  ShowMessage(v.screen, Say(v.words.rewritten, v.name), Say(v.words.backup, backup), "",
              Wait::kForKey);
  return ReviewResult::kRewritten;
}

// A file whose line ends are LF alone keeps them.
std::string WithLineEndsOf(const std::string& original, std::string text) {
  const size_t lf = original.find('\n');
  if (lf == std::string::npos || (lf > 0 && original[lf - 1] == '\r')) return text;
  return WithLfLineEnds(text);
}

// A file with another name (a hard link) would lose it to the rename that
// replaces it: it is not edited.
bool IsLinkedElsewhere(Review& v) {
  if (HardLinkCount(v.r.path) <= 1) return false;
  ShowMessage(v.screen, Format("%s には別の名前（ハードリンク）があります。", v.name.c_str()),
              "書き換えるとリンクが切れるので、", Say(v.words.not_rewritten, v.name),
              Wait::kForKey);
  return true;
}

}  // namespace

FileReview UpFileReviewOf(const Session& session, const WriteState& state,
                          const std::string& up_path) {
  return FileReview{up_path, true, session.settings.editor, session.paths.text_file,
                    KeptTextsOf(session.paths, state)};
}

FileReview FileReviewOf(const Session& session, const WriteState& state, const std::string& path) {
  return FileReview{FileBehindLinks(path), false, session.settings.editor, session.paths.text_file,
                    KeptTextsOf(session.paths, state)};
}

ReviewResult ReviewFile(Screen& screen, const FileReview& r, DraftCharsets& drafts) {
  Review v{screen, r, r.up_file ? kUpFileWords : kFileWords, BaseNameOf(r.path)};
  std::string original;
  if (!ReadWholeFile(r.path, original) || (r.up_file && original.empty())) {
    ShowMessage(screen, "",
                r.up_file ? "アップファイルはまだありません。"
                          : Format("%s が読めません。", v.name.c_str()),
                "", Wait::kForKey);
    return ReviewResult::kNoUpFile;
  }
  if (IsLinkedElsewhere(v)) return ReviewResult::kNotEdited;
  // A draft left in the text file is kept before the text takes its place.
  if (!KeepLeftoverDraft(screen, r.text_file, r.kept, KeepReason::kLeftBehind)) {
    return ReviewResult::kNotEdited;
  }
  // Another file already in UTF-8 is edited as it is.
  const bool convert = r.up_file || !IsUtf8Text(original);
  DraftConversion draft(drafts);
  int going = 0;
  const std::string given = convert ? draft.ToEditor(original, going) : original;
  if (!WriteDraftFile(screen, r.text_file, given)) return ReviewResult::kNotEdited;
  const bool ran = RunEditor(screen, r.editor, r.text_file);
  std::string saved;
  if (!ReadWholeFile(r.text_file, saved)) return ReviewResult::kUnchanged;  // the editor removed it
  if (!ran) {
    // Nothing is asked; a text the editor saved before it failed is kept.
    if (saved != given) return KeepEdited(v);
    DeleteFile(r.text_file);
    return ReviewResult::kNotEdited;
  }
  EditedDraft edited;
  if (convert) {
    edited.reading = draft.FromEditor(saved);
    drafts.Remember(edited.reading);
  } else {
    edited.reading.text = saved;
    edited.reading.unchanged = saved == original;
  }
  if (edited.reading.unchanged) {
    DeleteFile(r.text_file);
    return ReviewResult::kUnchanged;
  }
  // A reading that made 〓 has lost something: the text is kept as saved first.
  if (edited.reading.unmappable > 0) {
    edited.kept_as_saved = KeepSavedBytes(r.kept, saved, KeepReason::kAsSaved);
  }
  ShowReading(screen, edited, r.kept);
  if (AskYesNo(screen, Say(v.words.question, v.name), "") != Answer::kYes) {
    if (!(edited.kept_as_saved && *edited.kept_as_saved)) return KeepEdited(v);
    DeleteFile(r.text_file);
    return ReviewResult::kKept;
  }
  const std::string text =
      r.up_file ? edited.reading.text : WithLineEndsOf(original, edited.reading.text);
  return Rewrite(v, original, text);
}

}  // namespace vope
