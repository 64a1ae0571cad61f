// The up-file writer: a finished text becomes one piece of the up file. The
// message (a header entry, the user's text, a footer entry signed with the
// writer's own ID and handle) is built in the message file; then the compose
// kind's template, which takes the message in through mes, is expanded and
// appended to the up file whole, so that a failure never leaves half a piece.
// Each build takes the fields of the piece from the entry's header once; its
// stages print copies of them.
#pragma once

#include <string>

#include "config/kept_texts.h"
#include "platform/files.h"
#include "write/macro.h"
#include "write/writing.h"

namespace vope {

// What a finished text becomes.
enum class ComposeKind {
  kNormalReply,
  kTitleChangeReply,
  kMailReply,
  kNewMail,
  kMailReplyToPost,
  kNewPostHere,
  kNewPostChosen,
  kOneLinePost,
  kMoveReply,
};

constexpr const char* kNormalReplyTemplate = "voperesp.txt";
constexpr const char* kMailTemplate = "vopemail.txt";
constexpr const char* kNewPostTemplate = "vopewrit.txt";
constexpr const char* kMoveReplyTemplate = "vopejres.txt";
constexpr const char* kOneLinePostTemplate = "vopealin.txt";

// What a finished text becomes, and what its piece is built from: the fields
// of the entry it is about as its flow read them (a new post's with the
// chosen board, a new mail's with its addressee), and where a moved reply goes.
struct Piece {
  ComposeKind kind = ComposeKind::kNormalReply;
  MacroFields fields;
  int16_t destination = 0;  // the board a moved reply is posted on
};

// The up file of the log: the file its rows' up-file name led to.
std::string UpFilePath(const Writing& w);
// Where the run keeps texts, in the editor's charset, stamped now.
KeptTexts KeptTextsOf(const Paths& paths, const WriteState& state);
// Says in a box how many characters of a text became 〓, when any did; then
// is the box's last line.
void ShowUnmappable(Screen& screen, int count, std::string_view then = "");
// After a text could not be written to a file (the up file, or a file of the
// program's own on the way there): the text is kept, the draft it came from
// is removed once it is, and a box names the file, the reason and where the
// text is. Returns false.
bool KeepUnwrittenText(Writing& w, const std::string& file, FileStatus failure,
                       std::string_view text);

// The build routines; each returns whether its pieces reached the up file and
// were counted. When one does not, a box names the file that failed (the
// message file or the up file) and why, and the user's text (of one-line
// posts, the lines not yet added) is kept at the end of vopetxt.sav. A
// header, footer, template or text that cannot be opened ends the program
// after its boxes. A mail, a new-file notice and a one-line-board entry get
// no header.
bool AssemblePiece(Writing& w, const Piece& piece);
bool AssembleNormalReply(Writing& w, const MacroFields& fields);
bool AssembleTitleChangeReply(Writing& w, const MacroFields& fields);
// kind: kMailReply, kNewMail or kMailReplyToPost; the fields' id is the addressee.
bool AssembleMail(Writing& w, ComposeKind kind, const MacroFields& fields);
bool AssembleNewPost(Writing& w, const MacroFields& fields);
// The stages see the moved entry's fields; the template, the destination board.
bool AssembleMoveReply(Writing& w, const MacroFields& fields, int16_t destination);
bool AssembleOneLinePosts(Writing& w, const MacroFields& fields);

}  // namespace vope
