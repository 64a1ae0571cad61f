#include "write/up_file.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "log/entry_header.h"
#include "platform/files.h"

namespace vope {

namespace {

constexpr size_t kTitleLineRead = 4096;

// The title line, cut at its line end and at the title's limit; the rest of a
// longer first line is passed over.
std::string TakeTitleLine(TextInFile& in) {
  std::string title, piece;
  bool first = true;
  while (in.ReadLine(piece, kTitleLineRead)) {
    if (first) title = piece;
    first = false;
    if (piece.back() == '\n') break;
  }
  CutAtLineEnd(title);
  CutToLimit(title, kTitleLimit);
  return title;
}

std::string CopyRest(TextInFile& in) {
  std::string text;
  for (int c = in.ReadChar(); c >= 0; c = in.ReadChar()) text += static_cast<char>(c);
  return text;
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
  ShowNotFound(w.screen(), "(WriteUpFile関数内 読込失敗)", path);
  AbortProgram(w.screen(), AbortMode::kFatalBox);
}

// The piece's body: the text as the user left it; with take_title its first
// line becomes the piece's title and the body starts with the second.
std::string CopyBody(Writing& w, MacroFields& piece, bool take_title) {
  const std::string& path = w.session.paths.text_file;
  auto text = TextInFile::Open(path);
  EndUnlessOpened(w, text != nullptr, path);
  if (take_title) piece.title = TakeTitleLine(*text);
  return CopyRest(*text);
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

// The up file must hold the piece on the disk before it is counted.
FileStatus AppendToUpFile(Writing& w, const std::string& text) {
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

FileStatus Template(Writing& w, const MacroFields& piece, const std::string& name) {
  return AppendToUpFile(w, ExpandTemplate(w, piece, name, MacroPart::kTemplate));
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

void CountPiece(Writing& w, UpFileCount counter) {
  ++w.state.counts[counter];
  if (w.state.counted) w.state.counted();
}

// The template of the kind onto the up file, counted when it arrived whole.
bool AppendPiece(Writing& w, const MacroFields& piece, const std::string& template_name,
                 UpFileCount counter) {
  const FileStatus status = Template(w, piece, template_name);
  if (!status) return DraftNotAdded(w, UpFilePath(w), status);
  CountPiece(w, counter);
  return true;
}

}  // namespace

std::string UpFilePath(const Writing& w) {
  return w.state.up_dir + w.log.rows.up_file;
}

KeptTexts KeptTextsOf(const Paths& paths, const WriteState& state) {
  return KeptTexts{paths.kept_file, state.convert_drafts, state.clock()};
}

bool KeepUnwrittenText(Writing& w, const std::string& file, FileStatus failure,
                       std::string_view text) {
  const std::string& text_file = w.session.paths.text_file;
  const KeptTexts kept = KeptTextsOf(w.session.paths, w.state);
  const FileStatus keeping = KeepText(kept, text, KeepReason::kNotAdded);
  if (keeping) RemoveFile(text_file);
  const char* what =
      file == UpFilePath(w) ? "%s に追加できませんでした。" : "%s に書き込めませんでした。";
  ShowMessage(w.screen(), Format(what, file.c_str()), FileErrorText(failure.error),
              WhereKept(kept, keeping, text_file), Wait::kForKey);
  return false;
}

bool AssembleNormalReply(Writing& w) {
  MacroFields piece = FieldsOfEntry(w);
  if (!BuildMessage(w, piece, true, false)) return false;
  return AppendPiece(w, Signed(w, piece), kNormalReplyTemplate, kNormalReplies);
}

bool AssembleTitleChangeReply(Writing& w) {
  MacroFields piece = FieldsOfEntry(w);
  if (!BuildMessage(w, piece, true, true)) return false;
  return AppendPiece(w, Signed(w, piece), w.log.rows.tres_file, kTitleChangeReplies);
}

// The footer names the writer; the template sees the addressee's ID and the
// writer's handle.
bool AssembleMail(Writing& w, ComposeKind kind) {
  MacroFields piece = FieldsOfEntry(w);
  if (!BuildMessage(w, piece, kind == ComposeKind::kMailReplyToPost, true)) return false;
  MacroFields mail = Signed(w, piece);
  mail.id = piece.id;
  return AppendPiece(w, mail, kMailTemplate,
                     kind == ComposeKind::kNewMail ? kNewMails : kMailReplies);
}

bool AssembleNewPost(Writing& w) {
  MacroFields piece = FieldsOfEntry(w);
  if (!BuildMessage(w, piece, false, true)) return false;
  return AppendPiece(w, Signed(w, piece), kNewPostTemplate, kNewPosts);
}

// The stages see the moved entry as its header is read again; the template
// sees the destination board.
bool AssembleMoveReply(Writing& w) {
  const int16_t destination = w.header().sec;
  ReadHeader(w, MemberLookup::kUse);
  MacroFields piece = FieldsOfEntry(w);
  if (!BuildMessage(w, piece, true, true)) return false;
  MacroFields moved = Signed(w, piece);
  moved.sec = destination;
  return AppendPiece(w, moved, kMoveReplyTemplate, kMoveReplies);
}

bool AssembleOneLinePosts(Writing& w) {
  const std::string& path = w.session.paths.text_file;
  const FileStatus started = StartMessage(w);
  if (!started) return DraftNotAdded(w, w.session.paths.message_file, started);
  auto text = TextInFile::Open(path);
  EndUnlessOpened(w, text != nullptr, path);
  // One post a line, whatever its length; a line longer than a title is
  // posted in pieces of a title's length, so that none of it is lost.
  std::vector<std::string> posts;
  for (std::string line; text->ReadLine(line, std::string::npos);) {
    CutAtLineEnd(line);
    for (std::string& piece : SplitAtLimit(line, kTitleLimit)) posts.push_back(std::move(piece));
  }
  text.reset();
  const MacroFields fields = FieldsOfEntry(w);
  for (size_t i = 0; i < posts.size(); ++i) {
    MacroFields post = fields;
    post.title = posts[i];
    const FileStatus status = Template(w, post, kOneLinePostTemplate);
    if (status) {
      CountPiece(w, kOneLineBoardPosts);
      continue;
    }
    // The posts not yet added are the text that is kept.
    std::string rest;
    for (size_t k = i; k < posts.size(); ++k) rest += posts[k] + "\r\n";
    return KeepUnwrittenText(w, UpFilePath(w), status, rest);
  }
  return true;
}

}  // namespace vope
