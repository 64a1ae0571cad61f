// The review of the up file before the call: the up file in the user's
// editor, in the editor's charset as a draft is; an edited text replaces the
// up file whole (Shift-JIS, CR LF), the old one kept as its newest backup, or,
// when the user says no, goes to the end of vopetxt.sav.
#pragma once

#include <string>

#include "config/kept_texts.h"
#include "config/session.h"
#include "console/screen.h"
#include "write/write_state.h"

namespace vope {

struct UpFileReview {
  std::string up_dir;     // ends in the separator
  std::string up_file;    // the name
  std::string editor;     // the editor command of vope.cfg
  std::string text_file;  // where the text is edited
  bool convert = false;   // the editor takes the terminal's charset, not Shift-JIS
  KeptTexts kept;
};

enum class ReviewResult {
  kNoUpFile,   // none yet, or an empty one: a box says so
  kUnchanged,  // the editor left the text as it was: no question
  kRewritten,  // the edited text stands in the up file
  kKept,       // the user said no, or it could not be put in place: in vopetxt.sav
  kNotEdited,  // the text could not be prepared for the editor
};

// The review of the up file in the directory with the session's editor and
// files (the caller holds the up file's lock while the editor runs).
UpFileReview ReviewOf(const Session& session, const WriteState& state, const std::string& up_dir,
                      const std::string& up_file);
ReviewResult ReviewUpFile(Screen& screen, const UpFileReview& review);

}  // namespace vope
