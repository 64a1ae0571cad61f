// The review of a file in the user's editor: the up file before the call (U)
// and any file of the chooser (E). The file goes to the editor in the
// editor's charset as a draft does (a UTF-8 file other than the up file as it
// is); an edited text replaces the file whole, the old one kept as its newest
// backup, or, when the user says no, goes to the end of vopetxt.sav.
#pragma once

#include <string>

#include "config/kept_texts.h"
#include "config/session.h"
#include "console/screen.h"
#include "write/write_state.h"

namespace vope {

struct FileReview {
  std::string path;       // the file, symbolic links followed
  bool up_file = true;    // the up file (always Shift-JIS with CR LF), or a file of the chooser
  std::string editor;     // the editor command of vope.cfg
  std::string text_file;  // where the text is edited
  KeptTexts kept;
};

enum class ReviewResult {
  kNoUpFile,   // none yet, or an empty one: a box says so
  kUnchanged,  // the editor left the text as it was: no question
  kRewritten,  // the edited text stands in the file
  kKept,       // the user said no, or it could not be put in place: in vopetxt.sav
  kNotEdited,  // the text could not be prepared for the editor, or the file may
               // not be replaced (another name links to it), or the editor failed
};

// The review of the up file at the path (its name as the log's rows give it,
// in the directory) with the session's editor and files; the caller holds
// the up file's lock while the editor runs.
FileReview UpFileReviewOf(const Session& session, const WriteState& state,
                          const std::string& up_path);
// The review of a file of the chooser.
FileReview FileReviewOf(const Session& session, const WriteState& state, const std::string& path);
// drafts: the run's, which the reading of the edited text tells.
ReviewResult ReviewFile(Screen& screen, const FileReview& review, DraftCharsets& drafts);

}  // namespace vope
