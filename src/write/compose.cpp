/*
 * Carries replies, mails, new posts and moved replies from the first question to pieces in the up
 * file. Each flow fills the shared entry header and prepares the text file; EditDraft then runs
 * the editor on that file, and FinishCompose asks about the result and has it assembled. The steps
 * hand the text on through the file on disk, and the header has to name the right board or
 * addressee before assembly. A false or an empty optional from one step stops those after it.
 */
#include "write/compose.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "log/entry_header.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "write/board_chooser.h"
#include "write/quote.h"

namespace vope {

namespace {

// Limit for the one read in FinishCompose that only finds out whether the text holds anything; the
// line itself is not used.
constexpr size_t kEmptyTestRead = 61;
constexpr int kMemberIdWidth = 8;
// The name's place in a board's result line. In "0003:  (  1件) ホビー" the number, blanks and count
// fill 15 bytes of Shift-JIS, so the name starts at offset 15; 15 + 33 = 48 is also where the
// chooser's line ends.
constexpr int kBoardNameBytes = 33;
constexpr int kBoardNameOffset = 15;
constexpr const char* kTitlePlace = "タイトル行\n";
constexpr const char* kOneLinePlace = "１行メッセージ\n";

void ReadHeaderWithMembers(Writing& w) {
  ReadHeader(w, MemberLookup::kUse);
}

void Redraw(Writing& w) {
  PrepareScreen(w.screen(), PrepareMode::kStandard);
}

// The text to edit: the text with each newline as CR LF, then the bytes as
// they stand. A text that an earlier compose could not keep is kept first,
// never overwritten. False, after a box, when the text is not ready: the
// editor is then not to be started.
bool PrepareDraft(Writing& w, const std::string& text, const std::string& bytes = "") {
  const Paths& paths = w.session.paths;
  if (!KeepLeftoverDraft(w.screen(), paths.text_file, KeptTextsOf(paths, w.state),
                         KeepReason::kLeftBehind)) {
    return false;
  }
  return WriteDraftFile(w.screen(), paths.text_file, WithCrLf(text) + bytes);
}

std::string Quoted(Writing& w) {
  std::string quote;
  QuoteEntry(w, quote);
  return quote;
}

// Row is negative for a board that is not in the log's table, so the row is tested before it is
// used; such a board counts as an ordinary one.
bool IsOneLineBoard(const Writing& w, int board) {
  const int row = w.log.boards.Row(board);
  return row >= 0 && w.log.boards.IsOneLine(row);
}

// Sums over the counters of all kinds, so FinishCompose can tell whether anything was added
// without knowing which counter a kind raises.
int PiecesAdded(const Writing& w) {
  int pieces = 0;
  for (int16_t count : w.state.counts) pieces += count;
  return pieces;
}

// False means that a piece failed, and FinishCompose then leaves the text file alone. The mail
// kinds share one function that is told the kind; both new-post kinds share one that is not.
bool Assemble(Writing& w, ComposeKind k) {
  switch (k) {
    case ComposeKind::kNormalReply:
      return AssembleNormalReply(w);
    case ComposeKind::kTitleChangeReply:
      return AssembleTitleChangeReply(w);
    case ComposeKind::kMailReply:
    case ComposeKind::kNewMail:
    case ComposeKind::kMailReplyToPost:
      return AssembleMail(w, k);
    case ComposeKind::kNewPostHere:
    case ComposeKind::kNewPostChosen:
      return AssembleNewPost(w);
    case ComposeKind::kOneLinePost:
      return AssembleOneLinePosts(w);
    case ComposeKind::kMoveReply:
      return AssembleMoveReply(w);
  }
  return false;
}

// The second line of the reply question, by kind.
const char* ReplyQuestion(ComposeKind k) {
  switch (k) {
    case ComposeKind::kTitleChangeReply:
      return "書き込みにタイトル変更レスを書きますか？";
    case ComposeKind::kMailReply:
      return "メールに返信しますか？";
    default:
      return "書き込みにレスを書きますか？";
  }
}

// When EditDraft returns nothing it has already shown its box, so the add question is skipped and
// the caller gets false, as for a failed piece.
bool EditAndFinish(Writing& w, ComposeKind k) {
  const std::optional<EditedDraft> edited = EditDraft(w);
  return edited && FinishCompose(w, k, *edited);
}

// A new post goes to the chosen board; a one-line board takes one post a line.
void PostTo(Writing& w, ComposeKind k) {
  // The board comes from the header, so ReadHeader or UseChosenBoard must have run before. For a
  // one-line board the kind passed in gives way to kOneLinePost.
  const bool one_line = IsOneLineBoard(w, w.header().sec);
  if (!PrepareDraft(w, one_line ? kOneLinePlace : kTitlePlace)) return;
  EditAndFinish(w, one_line ? ComposeKind::kOneLinePost : k);
}

// A new post goes to the chosen board; the templates see its name too.
void UseChosenBoard(Writing& w, int board) {
  // The number must be one that ChooseBoard returned: it then has a row in the table, and at 999
  // or less it fits the 16-bit field.
  EntryHeader& h = w.header();
  h.sec = static_cast<int16_t>(board);
  h.brd_name = ReadTableField(w.log, w.log.boards, kBoardNameBytes, kBoardNameOffset,
                              w.log.boards.Row(board));
}

void MoveReply(Writing& w) {
  const int destination = ChooseBoard(w.screen(), w.log, "移動先のボードを選んで下さい。");
  // Quit, cancel and a missing board list are all negative, and nothing has been written yet.
  if (destination < 0) return;
  ReadHeaderWithMembers(w);
  const Paths& paths = w.session.paths;
  // The title setting passes through message_file because WriteMacro reads its template from an
  // open text file. Should that file not open, the opening stays empty and the draft starts with
  // the quotation.
  if (!WriteDraftFile(w.screen(), paths.message_file, WithCrLf(w.session.settings.mr_title + "\n")))
    return;
  // A one-line board's entry has no title: the board's name stands for it.
  MacroFields fields = FieldsOfEntry(w);
  if (fields.kind == kOneLineBoard) fields.title = fields.brd_name;
  std::string opening;
  if (auto title_template = TextInFile::Open(paths.message_file)) {
    RunValues run = RunValuesOf(w);
    WriteMacro(run, fields, opening, *title_template, MacroPart::kBody);
  }
  DeleteFile(paths.message_file);
  // The destination replaces the board number only after the opening has been expanded, so the
  // fields for the template were taken while the header still described the entry being moved.
  w.header().sec = static_cast<int16_t>(destination);
  if (!PrepareDraft(w, opening, Quoted(w))) return;
  EditAndFinish(w, ComposeKind::kMoveReply);
}

// On a board entry, no to the first question ends the flow, while no to the entry's own board goes
// on to the list. Other kinds, such as a mail, start at the list.
void NewPost(Writing& w) {
  const int kind = ReadIndexRecord(w.log);
  if (kind == kBoardMessage || kind == kOneLineBoard) {
    if (AskYesNo(w.screen(), "新規書き込みをしますか？", "") != kYes) return;
    ReadHeader(w, MemberLookup::kNone);
    const std::string question = Format("%s に書き込みますか？", w.header().brd_name.c_str());
    if (AskYesNo(w.screen(), question, "") == kYes) {
      PostTo(w, ComposeKind::kNewPostHere);
      return;
    }
  }
  const int board = ChooseBoard(w.screen(), w.log, "書き込むボードを選んで下さい。");
  if (board < 0) return;
  UseChosenBoard(w, board);
  PostTo(w, ComposeKind::kNewPostChosen);
}

}  // namespace

// On false the user has already seen the reason, so callers stop without a box of their own.
bool WriteDraftFile(Screen& screen, const std::string& path, const std::string& bytes) {
  const FileStatus status = WriteTemporaryFile(path, bytes);
  if (!status) {
    ShowMessage(screen, "テキストを用意できませんでした。", path, FileErrorText(status.error),
                Wait::kForKey);
  }
  return bool(status);
}

void ShowUnmappable(Screen& screen, int count) {
  if (count > 0) {
    ShowMessage(screen, "", Format("Shift-JISにない文字を%d個「〓」にしました。", count), "",
                Wait::kForKey);
  }
}

std::optional<EditedDraft> EditDraft(Writing& w) {
  const std::string& path = w.session.paths.text_file;
  // One converter serves both directions: it must see the draft on its way out to judge afterwards
  // whether the text is untouched and to give back the original codes.
  DraftConversion draft(w.state.convert_drafts);
  std::string text;
  int going = 0, coming = 0;
  if (ReadWholeFile(path, text)) {
    const std::string given = draft.ToEditor(text, going);
    // The file is rewritten only if conversion changed it. A draft that fails here is deleted, or
    // the next PrepareDraft would find it and keep it as a leftover.
    if (given != text && !WriteDraftFile(w.screen(), path, given)) {
      DeleteFile(path);
      return std::nullopt;
    }
  }
  RunEditor(w.screen(), w.session.settings.editor, path);
  EditedDraft edited;
  // With the file gone the default result is returned, not an empty optional, so FinishCompose
  // still runs and tells the user that nothing was added.
  if (!ReadWholeFile(path, text)) return edited;
  edited.untouched = draft.Untouched(text);
  const std::string back = draft.FromEditor(text, coming);
  // The text can differ even without charset conversion, since a 0x1A in it becomes 〓 in either
  // mode.
  if (back != text) {
    // Where it cannot be written back, the edited text stays as the editor
    // saved it until it is kept.
    const FileStatus status = WriteTemporaryFile(path, back);
    if (!status) {
      KeepUnwrittenText(w, path, status, back);
      return std::nullopt;
    }
  }
  // An untouched draft comes back with its own codes: nothing of it went to 〓.
  edited.unmappable = edited.untouched ? coming : going + coming;
  return edited;
}

void ReplyToEntry(Writing& w, ComposeKind k) {
  ReadHeaderWithMembers(w);
  const EntryHeader& h = w.header();
  const std::string who = Format("%s %s %sの", h.id.c_str(), h.handle.c_str(), h.keisyo.c_str());
  if (AskYesNo(w.screen(), who, ReplyQuestion(k)) != kYes) return;
  std::string text;
  // These title lines end in CR LF themselves because they go in as PrepareDraft's bytes, which it
  // does not convert. A normal reply has no title line and starts with the quotation.
  if (k == ComposeKind::kTitleChangeReply) text = h.title + "\r\n";
  if (k == ComposeKind::kMailReply) text = "Re:" + h.title + "\r\n";
  if (!PrepareDraft(w, "", text + Quoted(w))) return;
  EditAndFinish(w, k);
}

int AskNewMail(Writing& w) {
  if (AskYesNo(w.screen(), "新規メールを書きますか？", "") != kYes) return 1;
  std::string id;
  const int ended = InputLine(w.screen(), "会員番号を入力して下さい。", "", kMemberIdWidth, id);
  w.header().id = id;
  // Escape backs out even after characters were typed, and an empty ID counts as backing out too;
  // the draft is prepared only after this test.
  if (ended == kInputEscape || id.empty()) return 1;
  Redraw(w);
  return PrepareDraft(w, kTitlePlace) ? 0 : 1;
}

void ComposeMail(Writing& w, int kind, bool new_mail) {
  ComposeKind k = ComposeKind::kNewMail;
  // Mail about a post or a new-file notice quotes the entry under a "Re:" title, but only the post
  // changes the kind to kMailReplyToPost. Everything else, a mail included, asks for an addressee
  // through AskNewMail, which prepares the draft itself.
  if (!new_mail && (kind == kBoardMessage || kind == kNewFileNotice)) {
    ReadHeaderWithMembers(w);
    const EntryHeader& h = w.header();
    const bool board = kind == kBoardMessage;
    const std::string who =
        board ? Format("%s %s %sの書き込みに", h.id.c_str(), h.handle.c_str(), h.keisyo.c_str())
              : Format("%s %s に", h.id.c_str(), h.keisyo.c_str());
    if (AskYesNo(w.screen(), who, board ? "メールで返信しますか？" : "メールを書きますか？") !=
        kYes) {
      Redraw(w);
      return;
    }
    if (!PrepareDraft(w, "", "Re:" + h.title + "\r\n" + Quoted(w))) {
      Redraw(w);
      return;
    }
    if (board) k = ComposeKind::kMailReplyToPost;
  } else if (AskNewMail(w) != 0) {
    Redraw(w);
    return;
  }
  // Reached only on true, so a text left in place by a failed piece is not deleted.
  if (EditAndFinish(w, k)) DeleteFile(w.session.paths.text_file);
  Redraw(w);
}

void ComposePost(Writing& w, int mode) {
  if (mode == kNewPostMode) {
    NewPost(w);
  } else {
    MoveReply(w);
  }
}

bool FinishCompose(Writing& w, ComposeKind k, const EditedDraft& edited) {
  const Paths& paths = w.session.paths;
  Screen& screen = w.screen();
  bool added = false;
  bool build_failed = false;
  auto text = TextInFile::Open(paths.text_file);
  const bool missing = !text;
  std::string first;
  // A missing file and an empty one both skip the question, but only the empty one is deleted
  // further down. The file is closed before Assemble and DeleteFile work on it by path.
  if (text && text->ReadLine(first, kEmptyTestRead)) {
    text.reset();
    ShowUnmappable(screen, edited.unmappable);
    // A draft left as it was prepared holds no word of the user's: Enter keeps it out.
    const int start = edited.untouched ? kNo : kYes;
    if (AskYesNo(screen, "アップファイルに追加しますか？", "", start) == kYes) {
      const int before = PiecesAdded(w);
      build_failed = !Assemble(w, k);
      // One-line posts that went in before one failed are added all the same.
      added = PiecesAdded(w) > before;
      DeleteFile(paths.message_file);
    }
  }
  // Closes the file when the read found nothing; on the other path it is closed already.
  text.reset();
  ShowMessage(screen, "",
              added ? "アップファイルに追加しました。" : "アップファイルに追加しませんでした。", "",
              Wait::kForKey);
  // There is no text file to delete, and true tells the caller that no text was kept.
  if (missing) return true;
  // A text whose piece failed has been kept; it is never deleted here.
  if (!build_failed) DeleteFile(paths.text_file);
  Redraw(w);
  return !build_failed;
}

ScreenResult RunNoEntries(Session& session, WriteState& state, OpenLog& log) {
  Screen& screen = session.screen;
  PrepareScreen(screen, PrepareMode::kNoRule);
  ShowMessage(screen, "", "メッセージが見つかりませんでした。", "", Wait::kForKey);
  const LineTable no_lines;
  Writing w{session, state, log, no_lines};
  for (;;) {
    const int board = ChooseBoard(screen, log, "書き込むボードを選んで下さい。");
    // kNoBoardList is negative too, so it must be tested before the general case; otherwise the
    // quit question and the same box would alternate for as long as the user said no.
    if (board == kNoBoardList) return ScreenResult::kToChooser;
    if (board < 0) {
      if (ConfirmQuit(screen) == kYes) return ScreenResult::kEndProgram;
      continue;
    }
    UseChosenBoard(w, board);
    // Whether the post was added, refused or failed, the loop returns to the board list; only
    // quitting or a missing list ends it.
    if (PrepareDraft(w, kTitlePlace)) EditAndFinish(w, ComposeKind::kNewPostChosen);
  }
}

}  // namespace vope
