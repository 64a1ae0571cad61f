#include "write/up_file.h"

#include "base/draft_conversion.h"
#include "base/text_utils.h"
#include "console/dialogs.h"
#include "platform/files.h"

namespace vope {

namespace {

// The text's first line, which it takes out of the text, cut at the title's
// limit (the rest of a longer line is dropped; the user was told before).
std::string TakeTitleLine(std::string& text) {
  const size_t lf = text.find('\n');
  std::string title = text.substr(0, lf);
  text.erase(0, lf == std::string::npos ? text.size() : lf + 1);
  CutAtLineEnd(title);
  CutToLimit(title, kTitleLimit);
  return title;
}

const BbsRow& OwnRow(const Writing& w) {
  static const BbsRow kNoRow;
  const std::vector<BbsRow>& rows = w.session.settings.bbs;
  const int row = w.log.rows.bbs_row;
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row] : kNoRow;
}

// A source that cannot be read ends the program after its boxes.
void EndUnlessOpened(Writing& w, bool opened, const std::string& path) {
  if (opened) return;
  ShowNotFound(w.screen, "(WriteUpFile関数内 読込失敗)", path);
  AbortProgram(w.screen, AbortMode::kFatalBox);
}

// The user's text, which is the program's own file: every byte of it.
std::string ReadDraft(Writing& w) {
  const std::string& path = w.session.paths.text_file;
  std::string text;
  EndUnlessOpened(w, ReadOwnTextFile(path, text), path);
  return text;
}

// The piece's body: the text as the user left it; with take_title its first
// line becomes the piece's title and the body starts with the second.
std::string CopyBody(Writing& w, MacroFields& piece, bool take_title) {
  std::string text = ReadDraft(w);
  if (take_title) piece.title = TakeTitleLine(text);
  return text;
}

// A header, footer or up-file template of the program directory, expanded
// for the piece.
std::string ExpandTemplate(Writing& w, const MacroFields& piece, const std::string& name,
                           MacroPart part) {
  const std::string path = w.session.paths.program_dir + name;
  auto source = TextInFile::OpenResource(path);
  EndUnlessOpened(w, source != nullptr, path);
  std::string expanded;
  RunValues run = RunValuesOf(w);
  WriteMacro(run, piece, expanded, *source, part);
  return expanded;
}

// The message file is the program's own and only needs to be read back.
FileStatus AppendToMessage(Writing& w, const std::string& text) {
  return AppendTemporaryFile(w.session.paths.message_file, WithCrLf(text));
}

// The up file must hold the piece on the disk before it is counted. A 0x1A,
// which a field of the log or the settings may carry, would end the upload:
// it becomes 〓, counted in geta.
FileStatus AppendToUpFile(Writing& w, std::string text, int& geta) {
  geta += ReplaceEndOfFileMarks(text);
  return AppendWhole(UpFilePath(w), WithCrLf(text), FileOwner::kUser);
}

// The stages of the build routines.
FileStatus Header(Writing& w, const MacroFields& piece) {
  return AppendToMessage(w, ExpandTemplate(w, piece, w.log.rows.head_file, MacroPart::kHeader));
}

FileStatus Body(Writing& w, MacroFields& piece, bool take_title) {
  return AppendToMessage(w, CopyBody(w, piece, take_title));
}

FileStatus Footer(Writing& w, const MacroFields& piece) {
  return AppendToMessage(w, ExpandTemplate(w, piece, w.log.rows.foot_file, MacroPart::kFooter));
}

FileStatus Template(Writing& w, const MacroFields& piece, const std::string& name, int& geta) {
  return AppendToUpFile(w, ExpandTemplate(w, piece, name, MacroPart::kTemplate), geta);
}

// A mail, a new-file notice and a one-line-board entry get no header.
bool HasHeader(int kind) {
  return kind != kPrivateMail && kind != kNewFileNotice && kind != kOneLineBoard;
}

// The piece as the writer signs it: the ID and handle of the log's own row.
MacroFields Signed(const Writing& w, MacroFields piece) {
  piece.id = OwnRow(w).user_id;
  piece.handle = OwnRow(w).user_handle;
  return piece;
}

// The message file starts empty for every build.
FileStatus StartMessage(Writing& w) {
  return WriteTemporaryFile(w.session.paths.message_file, "");
}

// The whole draft is kept.
bool DraftNotAdded(Writing& w, const std::string& file, FileStatus failure) {
  std::string text;
  ReadWholeFile(w.session.paths.text_file, text);
  return KeepUnwrittenText(w, file, failure, text);
}

void CountPiece(Writing& w, UpFileCount counter) {
  ++w.state.counts[counter];
  if (w.state.counted) w.state.counted();
}

// The template of the kind onto the up file, counted when it arrived whole.
bool AppendPiece(Writing& w, const MacroFields& piece, const std::string& template_name,
                 UpFileCount counter) {
  int geta = 0;
  const FileStatus status = Template(w, piece, template_name, geta);
  if (!status) return DraftNotAdded(w, UpFilePath(w), status);
  CountPiece(w, counter);
  ShowUnmappable(w.screen, geta);
  return true;
}

// The message in the message file: the header (for the kinds that have one),
// the body, the footer signed by the writer; with take_title the piece's
// title is the text's first line from the body on. Returns false after the
// box when the message file did not take it.
bool BuildMessage(Writing& w, MacroFields& piece, bool with_header, bool take_title) {
  FileStatus status = StartMessage(w);
  if (status && with_header && HasHeader(piece.kind)) status = Header(w, piece);
  if (status) status = Body(w, piece, take_title);
  if (status) status = Footer(w, Signed(w, piece));
  return status || DraftNotAdded(w, w.session.paths.message_file, status);
}

}  // namespace

std::string UpFilePath(const Writing& w) {
  return w.log.up_file_path;
}

KeptTexts KeptTextsOf(const Paths& paths, const WriteState& state) {
  return KeptTexts{paths.kept_file, state.drafts.given, state.clock()};
}

void ShowUnmappable(Screen& screen, int count, std::string_view then) {
  if (count > 0) {
    ShowMessage(screen, "", Format("Shift-JISにない文字を%d個「〓」にしました。", count), then,
                Wait::kForKey);
  }
}

bool KeepUnwrittenText(Writing& w, const std::string& file, FileStatus failure,
                       std::string_view text) {
  const std::string& text_file = w.session.paths.text_file;
  const KeptTexts kept = KeptTextsOf(w.session.paths, w.state);
  const FileStatus keeping = KeepText(kept, text, KeepReason::kNotAdded);
  if (keeping) DeleteFile(text_file);
  const char* what =
      file == UpFilePath(w) ? "%s に追加できませんでした。" : "%s に書き込めませんでした。";
  ShowMessage(w.screen, Format(what, file.c_str()), FileErrorText(failure.error),
              WhereKept(kept, keeping, text_file), Wait::kForKey);
  return false;
}

bool AssemblePiece(Writing& w, const Piece& piece) {
  switch (piece.kind) {
    case ComposeKind::kNormalReply:
      return AssembleNormalReply(w, piece.fields);
    case ComposeKind::kTitleChangeReply:
      return AssembleTitleChangeReply(w, piece.fields);
    case ComposeKind::kMailReply:
    case ComposeKind::kNewMail:
    case ComposeKind::kMailReplyToPost:
      return AssembleMail(w, piece.kind, piece.fields);
    case ComposeKind::kNewPostHere:
    case ComposeKind::kNewPostChosen:
      return AssembleNewPost(w, piece.fields);
    case ComposeKind::kOneLinePost:
      return AssembleOneLinePosts(w, piece.fields);
    case ComposeKind::kMoveReply:
      return AssembleMoveReply(w, piece.fields, piece.destination);
  }
  return false;
}

bool AssembleNormalReply(Writing& w, const MacroFields& fields) {
  MacroFields piece = fields;
  if (!BuildMessage(w, piece, true, false)) return false;
  return AppendPiece(w, Signed(w, piece), kNormalReplyTemplate, kNormalReplies);
}

bool AssembleTitleChangeReply(Writing& w, const MacroFields& fields) {
  MacroFields piece = fields;
  if (!BuildMessage(w, piece, true, true)) return false;
  return AppendPiece(w, Signed(w, piece), w.log.rows.tres_file, kTitleChangeReplies);
}

// The footer names the writer; the template sees the addressee's ID and the
// writer's handle.
bool AssembleMail(Writing& w, ComposeKind kind, const MacroFields& fields) {
  MacroFields piece = fields;
  if (!BuildMessage(w, piece, kind == ComposeKind::kMailReplyToPost, true)) return false;
  MacroFields mail = Signed(w, piece);
  mail.id = piece.id;
  return AppendPiece(w, mail, kMailTemplate,
                     kind == ComposeKind::kNewMail ? kNewMails : kMailReplies);
}

bool AssembleNewPost(Writing& w, const MacroFields& fields) {
  MacroFields piece = fields;
  if (!BuildMessage(w, piece, false, true)) return false;
  return AppendPiece(w, Signed(w, piece), kNewPostTemplate, kNewPosts);
}

bool AssembleMoveReply(Writing& w, const MacroFields& fields, int16_t destination) {
  MacroFields piece = fields;
  if (!BuildMessage(w, piece, true, true)) return false;
  MacroFields moved = Signed(w, piece);
  moved.sec = destination;
  return AppendPiece(w, moved, kMoveReplyTemplate, kMoveReplies);
}

bool AssembleOneLinePosts(Writing& w, const MacroFields& fields) {
  const FileStatus started = StartMessage(w);
  if (!started) return DraftNotAdded(w, w.session.paths.message_file, started);
  const std::string text = ReadDraft(w);
  // One post a line, whatever its length; a line longer than a title is
  // posted in pieces of a title's length, so that none of it is lost.
  std::vector<std::string> posts;
  for (size_t start = 0; start < text.size();) {
    const size_t lf = text.find('\n', start);
    std::string line = text.substr(start, lf == std::string::npos ? lf : lf - start);
    start = lf == std::string::npos ? text.size() : lf + 1;
    CutAtLineEnd(line);
    for (std::string& piece : SplitAtLimit(line, kTitleLimit)) posts.push_back(std::move(piece));
  }
  int geta = 0;
  for (size_t i = 0; i < posts.size(); ++i) {
    MacroFields post = fields;
    post.title = posts[i];
    const FileStatus status = Template(w, post, kOneLinePostTemplate, geta);
    if (status) {
      CountPiece(w, kOneLineBoardPosts);
      continue;
    }
    // The posts not yet added are the text that is kept.
    std::string rest;
    for (size_t k = i; k < posts.size(); ++k) rest += posts[k] + "\r\n";
    ShowUnmappable(w.screen, geta);
    return KeepUnwrittenText(w, UpFilePath(w), status, rest);
  }
  ShowUnmappable(w.screen, geta);
  return true;
}

}  // namespace vope
