#include "write/up_file.h"

#include "base/text_utils.h"
#include "config/up_file_prep.h"
#include "console/dialogs.h"
#include "log/entry_header.h"
#include "platform/files.h"

namespace vope {

namespace {

constexpr size_t kTitleLineRead = 4096;
constexpr size_t kOneLinePostRead = 4096;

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

// Appends the text with CR LF line ends in one write and flushes it to the
// disk; on any failure the file is cut back to what it held before.
bool AppendWhole(OutFile& file, const std::string& path, bool existed, int64_t size_before,
                 const std::string& text) {
  const bool written = file.WriteText(text) && file.Sync();
  const bool closed = file.Close();
  if (written && closed) return true;
  if (!existed) {
    RemoveFile(path);
  } else if (size_before >= 0) {
    TruncateFile(path, size_before);
  }
  return false;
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
bool Header(Writing& w) {
  return WriteUpFile(w, w.run.paths.program_dir, w.log.rows.head_file, "", w.run.paths.message_file,
                     MacroPart::kHeader, false);
}

bool Body(Writing& w, bool take_title) {
  return WriteUpFile(w, "", w.run.paths.text_file, "", w.run.paths.message_file, MacroPart::kBody,
                     take_title);
}

void OwnIdAndHandle(Writing& w) {
  w.header().handle = OwnRow(w).user_handle;
  w.header().id = OwnRow(w).user_id;
}

bool Footer(Writing& w) {
  return WriteUpFile(w, w.run.paths.program_dir, w.log.rows.foot_file, "", w.run.paths.message_file,
                     MacroPart::kFooter, false);
}

bool Template(Writing& w, const std::string& name) {
  return WriteUpFile(w, w.run.paths.program_dir, name, w.run.up_dir, w.log.rows.up_file,
                     MacroPart::kTemplate, false);
}

// The message file starts empty for every build.
void StartMessage(Writing& w) {
  auto file = OutFile::CreateTemporary(w.run.paths.message_file);
  if (file) file->Close();
}

// The box after a piece that did not reach the up file; the text is kept.
bool Failed(Writing& w) {
  const Paths& paths = w.run.paths;
  const bool kept = KeepDraft(paths);
  ShowMessage(
      w.screen(), "エラー", Format("%s に追加できませんでした。", UpFilePath(w).c_str()),
      kept ? Format("テキストは %s%s に残しました。", paths.temp_dir.c_str(), kSavedTextFileName)
           : std::string(),
      Wait::kForKey);
  return false;
}

// The message in the message file: the header (for the kinds that have one),
// the body, the writer's own ID and handle, the footer.
bool BuildMessage(Writing& w, bool with_header, bool take_title) {
  StartMessage(w);
  if (with_header && !Header(w)) return false;
  if (!Body(w, take_title)) return false;
  OwnIdAndHandle(w);
  return Footer(w);
}

// The template of the kind onto the up file, counted when it arrived whole.
bool AppendPiece(Writing& w, const std::string& template_name, UpFileCount counter) {
  if (!Template(w, template_name)) return Failed(w);
  ++w.run.counts[counter];
  return true;
}

}  // namespace

std::string UpFilePath(const Writing& w) {
  return w.run.up_dir + w.log.rows.up_file;
}

bool WriteUpFile(Writing& w, const std::string& source_dir, const std::string& source_name,
                 const std::string& dest_dir, const std::string& dest_name, MacroPart part,
                 bool take_title) {
  if (part == MacroPart::kHeader) {
    const int kind = ReadIndexRecord(w.log);
    if (kind == kPrivateMail || kind == kNewFileNotice || kind == kOneLineBoard) return true;
  }
  const std::string source_path = source_dir + source_name;
  const std::string dest_path = dest_dir + dest_name;
  auto source = part == MacroPart::kBody ? TextInFile::Open(source_path)
                                         : TextInFile::OpenResource(source_path);
  EndUnlessOpened(w, source != nullptr, source_path);
  const bool existed = PathExists(dest_path);
  const int64_t size_before = FileSize(dest_path);
  auto dest = dest_path == w.run.paths.message_file ? OutFile::AppendTemporary(dest_path)
                                                    : OutFile::Append(dest_path);
  if (!dest) {
    ShowNotFound(w.screen(), "(WriteUpFile関数内 追記失敗)", dest_path);
    AbortProgram(w.screen(), AbortMode::kFatalBox);
  }
  if (take_title) w.header().title = TakeTitleLine(*source);
  std::string piece;
  if (part == MacroPart::kBody) {
    piece = CopyRest(*source);
  } else {
    WriteMacro(w, piece, *source, part);
  }
  return AppendWhole(*dest, dest_path, existed, size_before, piece);
}

bool AssembleNormalReply(Writing& w) {
  if (!BuildMessage(w, true, false)) return Failed(w);
  return AppendPiece(w, kNormalReplyTemplate, kNormalReplies);
}

bool AssembleTitleChangeReply(Writing& w) {
  if (!BuildMessage(w, true, true)) return Failed(w);
  return AppendPiece(w, w.log.rows.tres_file, kTitleChangeReplies);
}

bool AssembleMail(Writing& w, ComposeKind kind) {
  // The footer names the writer; the template sees the addressee's ID.
  const std::string addressee = w.header().id;
  if (!BuildMessage(w, kind == ComposeKind::kMailReplyToPost, true)) return Failed(w);
  w.header().id = addressee;
  return AppendPiece(w, kMailTemplate, kind == ComposeKind::kNewMail ? kNewMails : kMailReplies);
}

bool AssembleNewPost(Writing& w) {
  if (!BuildMessage(w, false, true)) return Failed(w);
  return AppendPiece(w, kNewPostTemplate, kNewPosts);
}

bool AssembleMoveReply(Writing& w) {
  Run& run = w.run;
  const int16_t destination = w.header().sec;
  ReadEntryHeader(w.log, run.screen, run.settings, run.paths.program_dir, MemberLookup::kUse);
  if (!BuildMessage(w, true, true)) return Failed(w);
  w.header().sec = destination;
  return AppendPiece(w, kMoveReplyTemplate, kMoveReplies);
}

bool AssembleOneLinePosts(Writing& w) {
  StartMessage(w);
  const std::string& path = w.run.paths.text_file;
  auto text = TextInFile::Open(path);
  EndUnlessOpened(w, text != nullptr, path);
  // One post a line; a line longer than a title is posted in pieces of a
  // title's length, so that none of it is lost.
  std::vector<std::string> posts;
  for (std::string line; text->ReadLine(line, kOneLinePostRead);) {
    text->SkipRestOfLine(line);
    CutAtLineEnd(line);
    for (std::string& piece : SplitAtLimit(line, kTitleLimit)) posts.push_back(std::move(piece));
  }
  text.reset();
  for (size_t i = 0; i < posts.size(); ++i) {
    w.header().title = posts[i];
    if (Template(w, kOneLinePostTemplate)) {
      ++w.run.counts[kOneLineBoardPosts];
      continue;
    }
    // The posts not yet added are the text that is kept.
    std::string rest;
    for (size_t k = i; k < posts.size(); ++k) rest += posts[k] + "\r\n";
    if (auto kept = OutFile::CreateTemporary(path)) {
      kept->Write(rest);
      kept->Close();
    }
    return Failed(w);
  }
  return true;
}

}  // namespace vope
