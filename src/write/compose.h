// The compose flows: from a command in the entry list or the reader to a
// finished piece of the up file. A flow asks what is to be written, prepares
// the text (a title line, the quoted entry), runs the user's editor on it, and
// asks whether the result is to be added to the up file. The no-entries path
// offers new posts to a board of the log's board list.
#pragma once

#include <optional>
#include <string>

#include "console/screen_result.h"
#include "write/board_chooser.h"
#include "write/up_file.h"
#include "write/writing.h"

namespace vope {

// What W and J (or B) write: a new post, or a reply moved to another board.
enum class PostKind { kNewPost, kMoveReply };
// What M and N write: a mail to the entry's writer where it has one (else a
// new mail, as N), or a new mail to a member number typed.
enum class MailTo { kWriter, kTypedMember };

// k: kNormalReply, kTitleChangeReply or kMailReply.
void ReplyToEntry(Writing& w, const CurrentEntry& entry, ComposeKind k);
// The addressee's ID when a new mail is to be written (its text then
// prepared), nothing when the user backed out.
std::optional<std::string> AskNewMail(Writing& w);
void ComposeMail(Writing& w, const CurrentEntry& entry, MailTo to);
void ComposePost(Writing& w, const CurrentEntry& entry, PostKind what);
// What the editor left: how the text was read (its charset, whether the user
// changed it, the 〓 made), and where the saved bytes were kept when their
// reading made 〓.
struct EditedDraft {
  DraftReading reading;
  std::optional<FileStatus> kept_as_saved;
};
// Writes a draft file of the program's own anew; a failure is said in a box
// that names the file and the reason.
bool WriteDraftFile(Screen& screen, const std::string& path, const std::string& bytes);
// The boxes about a text that came back from the editor, before the question
// whether it is to be added: the 〓 its reading made (and where the saved
// bytes were kept), and a charset its bytes left open.
void ShowReading(Screen& screen, const EditedDraft& edited, const KeptTexts& kept);
// Asks whether the text is to be added (starting on no for an unchanged one)
// and adds it; a changed text the user does not add is kept in vopetxt.sav.
// Returns false when the text was kept because its piece did not reach the up
// file.
bool FinishCompose(Writing& w, const Piece& piece, const EditedDraft& edited = {});
// Runs the editor on the text file, in the charset the editor is given (see
// DraftConversion), and puts what it saved back in Shift-JIS. Nothing, after
// a box, when the text could not be written in that charset (before the
// editor it is then not started; after it the edited text is kept) or the
// editor could not be run (a text it saved all the same is kept).
std::optional<EditedDraft> EditDraft(Writing& w);
// A log without entries: new posts to boards chosen from its board list, with
// no fields but the board's. Returns kToChooser or kEndProgram.
ScreenResult RunNoEntries(Writing& w);

}  // namespace vope
