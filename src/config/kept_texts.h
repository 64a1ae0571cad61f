// The kept texts: every text that did not reach the up file (a draft left by
// a run that ended during a compose, the text of a piece that could not be
// added, an edit of the up file that did not replace it) goes to the end of vopetxt.sav in the
// temporary directory, after a line saying when and why, in the charset the user's editor is given.
// Nothing there is ever overwritten.
#pragma once

#include <string>
#include <string_view>

#include "base/draft_conversion.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace vope {

enum class KeepReason {
  kRunEnded,      // a draft left by a run that ended while it was edited
  kNotAdded,      // a piece that could not be added to the up file
  kLeftBehind,    // a draft that could not be kept when it was left
  kNotRewritten,  // an edit of the up file that did not replace it
  kDeclined,      // a changed draft the user did not add
  kAsSaved,       // a draft as the editor saved it, before its reading made 〓
  kEditorFailed,  // a draft the editor changed before it failed
};

// Where kept texts go and how they are written.
struct KeptTexts {
  std::string path;  // vopetxt.sav in the temporary directory
  TextCharset charset =
      TextCharset::kShiftJis;  // the editor's: UTF-8 with LF, or Shift-JIS with CR LF
  LocalTime when;              // the time each heading names
};

// The line before a kept text (Shift-JIS, without its line end), for example
// "---- 2026/12/20 15:04 編集中に終了したテキスト ----".
std::string KeptTextHeading(KeepReason why, const LocalTime& when);
// Adds the heading and the text (Shift-JIS, CR LF) at the end of the file,
// whole or not at all.
FileStatus KeepText(const KeptTexts& kept, std::string_view sjis_text, KeepReason why);
// Adds the heading and the bytes an editor saved, exactly as they are.
FileStatus KeepSavedBytes(const KeptTexts& kept, std::string_view saved, KeepReason why);
// The box line that says where a text is after keeping it was tried.
std::string WhereKept(const KeptTexts& kept, FileStatus status, const std::string& text_file);
// A draft found in text_file, in either charset (it may have been left while
// the editor had it): a non-empty one is kept and removed, and a box says
// where it went; an empty one is removed. Returns false when a draft there
// could not be kept: it stays where it is, and the box says so.
bool KeepLeftoverDraft(Screen& screen, const std::string& text_file, const KeptTexts& kept,
                       KeepReason why);

}  // namespace vope
