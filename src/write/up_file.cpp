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
  const std::vector<BbsRow>& rows = w.run.settings.bbs;
  const int row = w.log.rows.bbs_row;
  return row >= 0 && row < static_cast<int>(rows.size()) ? rows[row] : kNoRow;
}

// A source that cannot be read ends the program after its boxes.
void EndUnlessOpened(Writing& w, bool opened, const std::string& path) {
  if (opened) return;
  ShowNotFound(w.screen(), "(WriteUpFile関数内 読込失敗)", path);
  AbortProgram(w.screen(), AbortMode::kFatalBox);
}

// The steps of the build routines.
FileStatus Header(Writing& w) {
  return WriteUpFile(w, w.run.paths.program_dir, w.log.rows.head_file, "", w.run.paths.message_file,
                     MacroPart::kHeader, false);
}

FileStatus Body(Writing& w, bool take_title) {
  return WriteUpFile(w, "", w.run.paths.text_file, "", w.run.paths.message_file, MacroPart::kBody,
                     take_title);
}

void OwnIdAndHandle(Writing& w) {
  w.header().handle = OwnRow(w).user_handle;
  w.header().id = OwnRow(w).user_id;
}

FileStatus Footer(Writing& w) {
  return WriteUpFile(w, w.run.paths.program_dir, w.log.rows.foot_file, "", w.run.paths.message_file,
                     MacroPart::kFooter, false);
}

FileStatus Template(Writing& w, const std::string& name) {
  return WriteUpFile(w, w.run.paths.program_dir, name, w.run.up_dir, w.log.rows.up_file,
                     MacroPart::kTemplate, false);
}

// The message file starts empty for every build.
FileStatus StartMessage(Writing& w) {
  return WriteTemporaryFile(w.run.paths.message_file, "");
}

// The whole draft is kept.
bool DraftNotAdded(Writing& w, const std::string& file, FileStatus failure) {
  std::string text;
  ReadWholeFile(w.run.paths.text_file, text);
  return KeepUnwrittenText(w, file, failure, text);
}

// The message in the message file: the header (for the kinds that have one),
// the body, the writer's own ID and handle, the footer. Returns false after
// the box when the message file did not take it.
bool BuildMessage(Writing& w, bool with_header, bool take_title) {
  FileStatus status = StartMessage(w);
  if (status && with_header) status = Header(w);
  if (status) status = Body(w, take_title);
  if (status) {
    OwnIdAndHandle(w);
    status = Footer(w);
  }
  return status || DraftNotAdded(w, w.run.paths.message_file, status);
}

// The template of the kind onto the up file, counted when it arrived whole.
bool AppendPiece(Writing& w, const std::string& template_name, UpFileCount counter) {
  const FileStatus status = Template(w, template_name);
  if (!status) return DraftNotAdded(w, UpFilePath(w), status);
  ++w.run.counts[counter];
  return true;
}

}  // namespace

std::string UpFilePath(const Writing& w) {
  return w.run.up_dir + w.log.rows.up_file;
}

KeptTexts KeptTextsOf(const Run& run) {
  return KeptTexts{run.paths.kept_file, run.convert_drafts, run.clock()};
}

bool KeepUnwrittenText(Writing& w, const std::string& file, FileStatus failure,
                       std::string_view text) {
  const std::string& text_file = w.run.paths.text_file;
  const KeptTexts kept = KeptTextsOf(w.run);
  const FileStatus keeping = KeepText(kept, text, KeepReason::kNotAdded);
  if (keeping) RemoveFile(text_file);
  const char* what =
      file == UpFilePath(w) ? "%s に追加できませんでした。" : "%s に書き込めませんでした。";
  ShowMessage(w.screen(), Format(what, file.c_str()), FileErrorText(failure.error),
              WhereKept(kept, keeping, text_file), Wait::kForKey);
  return false;
}

FileStatus WriteUpFile(Writing& w, const std::string& source_dir, const std::string& source_name,
                       const std::string& dest_dir, const std::string& dest_name, MacroPart part,
                       bool take_title) {
  if (part == MacroPart::kHeader) {
    const int kind = ReadIndexRecord(w.log);
    if (kind == kPrivateMail || kind == kNewFileNotice || kind == kOneLineBoard) return {};
  }
  const std::string source_path = source_dir + source_name;
  const std::string dest_path = dest_dir + dest_name;
  auto source = part == MacroPart::kBody ? TextInFile::Open(source_path)
                                         : TextInFile::OpenResource(source_path);
  EndUnlessOpened(w, source != nullptr, source_path);
  if (take_title) w.header().title = TakeTitleLine(*source);
  std::string piece;
  if (part == MacroPart::kBody) {
    piece = CopyRest(*source);
  } else {
    WriteMacro(w, piece, *source, part);
  }
  // The message file is the program's own and only needs to be read back;
  // the up file must hold the piece on the disk before it is counted.
  if (dest_path == w.run.paths.message_file) return AppendTemporaryFile(dest_path, WithCrLf(piece));
  return AppendWhole(dest_path, WithCrLf(piece), FileOwner::kUser);
}

bool AssembleNormalReply(Writing& w) {
  if (!BuildMessage(w, true, false)) return false;
  return AppendPiece(w, kNormalReplyTemplate, kNormalReplies);
}

bool AssembleTitleChangeReply(Writing& w) {
  if (!BuildMessage(w, true, true)) return false;
  return AppendPiece(w, w.log.rows.tres_file, kTitleChangeReplies);
}

bool AssembleMail(Writing& w, ComposeKind kind) {
  // The footer names the writer; the template sees the addressee's ID.
  const std::string addressee = w.header().id;
  if (!BuildMessage(w, kind == ComposeKind::kMailReplyToPost, true)) return false;
  w.header().id = addressee;
  return AppendPiece(w, kMailTemplate, kind == ComposeKind::kNewMail ? kNewMails : kMailReplies);
}

bool AssembleNewPost(Writing& w) {
  if (!BuildMessage(w, false, true)) return false;
  return AppendPiece(w, kNewPostTemplate, kNewPosts);
}

bool AssembleMoveReply(Writing& w) {
  Run& run = w.run;
  const int16_t destination = w.header().sec;
  ReadEntryHeader(w.log, run.screen, run.settings, run.paths.program_dir, MemberLookup::kUse);
  if (!BuildMessage(w, true, true)) return false;
  w.header().sec = destination;
  return AppendPiece(w, kMoveReplyTemplate, kMoveReplies);
}

bool AssembleOneLinePosts(Writing& w) {
  const std::string& path = w.run.paths.text_file;
  const FileStatus started = StartMessage(w);
  if (!started) return DraftNotAdded(w, w.run.paths.message_file, started);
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
  for (size_t i = 0; i < posts.size(); ++i) {
    w.header().title = posts[i];
    const FileStatus status = Template(w, kOneLinePostTemplate);
    if (status) {
      ++w.run.counts[kOneLineBoardPosts];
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
