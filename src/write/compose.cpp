#include "write/compose.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "console/highlight.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "write/board_chooser.h"
#include "write/quote.h"

namespace vope {

namespace {

constexpr size_t kShownTextLimit = 60;
constexpr int kMemberIdWidth = 8;
constexpr const char* kTitlePlace = "タイトル行\n";
constexpr const char* kOneLinePlace = "１行メッセージ\n";

// A line of the user's text in a box: its control bytes shown as "?", cut
// on a whole character.
std::string ShownLine(std::string_view label, std::string_view line) {
  std::string shown = NeutraliseControls(line);
  CutToLimit(shown, kShownTextLimit);
  return std::string(label) + shown;
}

// The kinds whose first line becomes the piece's title.
bool TakesTitle(ComposeKind k) {
  return k != ComposeKind::kNormalReply && k != ComposeKind::kOneLinePost;
}

// A first line longer than a title is cut at its last whole character within
// the limit; the box shows what is dropped, before the question.
void ShowCutTitle(Screen& screen, std::string_view text) {
  std::string title(text.substr(0, text.find('\n')));
  CutAtLineEnd(title);
  if (title.size() <= kTitleLimit) return;
  std::string kept = title;
  CutToLimit(kept, kTitleLimit);
  ShowMessage(screen, Format("タイトルは%zuバイトまでです。", kTitleLimit),
              ShownLine("入らない部分：", title.substr(kept.size())),
              "追加しなければテキストは残します。", Wait::kForKey);
}

// A text an editor saved before it failed goes to vopetxt.sav as it was
// saved; false when it could not.
bool KeepFailedEdit(Writing& w, const KeptTexts& kept, const std::string& saved) {
  const FileStatus status = KeepSavedBytes(kept, saved, KeepReason::kEditorFailed);
  ShowMessage(
      w.screen, "エディターが保存したテキストを",
      status ? Format("%s の末尾に残しました。", kept.path.c_str())
             : Format("%s に残せませんでした。", kept.path.c_str()),
      status ? "" : Format("テキストは %s に残してあります。", w.session.paths.text_file.c_str()),
      Wait::kForKey);
  return bool(status);
}

void Redraw(Writing& w) {
  PrepareScreen(w.screen, PrepareMode::kStandard);
}

// The text to edit: the text with each newline as CR LF, then the bytes as
// they stand. A text that an earlier compose could not keep is kept first,
// never overwritten. False, after a box, when the text is not ready: the
// editor is then not to be started.
bool PrepareDraft(Writing& w, const std::string& text, const std::string& bytes = "") {
  const Paths& paths = w.session.paths;
  if (!KeepLeftoverDraft(w.screen, paths.text_file, KeptTextsOf(paths, w.state),
                         KeepReason::kLeftBehind)) {
    return false;
  }
  return WriteDraftFile(w.screen, paths.text_file, WithCrLf(text) + bytes);
}

std::string Quoted(Writing& w, const CurrentEntry& entry) {
  std::string quote;
  QuoteEntry(w, entry, quote);
  return quote;
}

// Row is negative for a board that is not in the log's table, so the row is tested before it is
// used; such a board counts as an ordinary one.
bool IsOneLineBoard(const Writing& w, int board) {
  const int row = w.log.boards.Row(board);
  return row >= 0 && w.log.boards.IsOneLine(row);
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

bool EditAndFinish(Writing& w, const Piece& piece) {
  const std::optional<EditedDraft> edited = EditDraft(w);
  return edited && FinishCompose(w, piece, *edited);
}

// A new post goes to its board with the fields given (the board's number and
// name among them); a one-line board takes one post a line.
void PostTo(Writing& w, ComposeKind k, const MacroFields& fields) {
  const bool one_line = IsOneLineBoard(w, fields.sec);
  if (!PrepareDraft(w, one_line ? kOneLinePlace : kTitlePlace)) return;
  EditAndFinish(w, Piece{one_line ? ComposeKind::kOneLinePost : k, fields});
}

// The fields of a new post: the entry's, its board the chosen one.
MacroFields OnBoard(Writing& w, MacroFields fields, int16_t board) {
  fields.sec = board;
  fields.brd_name = BoardName(w.log, board);
  return fields;
}

void MoveReply(Writing& w, const CurrentEntry& entry) {
  const BoardChoice destination = ChooseBoard(w.screen, w.log, "移動先のボードを選んで下さい。");
  if (!destination.chosen()) return;
  const Paths& paths = w.session.paths;
  if (!WriteDraftFile(w.screen, paths.message_file, WithCrLf(w.session.settings.mr_title + "\n")))
    return;
  // A one-line board's entry has no title: the board's name stands for it.
  MacroFields fields = FieldsOf(w, entry, WritersHeader(w, entry));
  if (fields.kind == kOneLineBoard) fields.title = fields.brd_name;
  std::string opening;
  if (auto title_template = TextInFile::Open(paths.message_file)) {
    RunValues run = RunValuesOf(w);
    WriteMacro(run, fields, opening, *title_template, MacroPart::kBody);
  }
  DeleteFile(paths.message_file);
  if (!PrepareDraft(w, opening, Quoted(w, entry))) return;
  EditAndFinish(w, Piece{ComposeKind::kMoveReply, fields, destination.board});
}

void NewPost(Writing& w, const CurrentEntry& entry) {
  const MacroFields fields = FieldsOf(w, entry, entry.header);
  if (entry.kind() == kBoardMessage || entry.kind() == kOneLineBoard) {
    if (AskYesNo(w.screen, "新規書き込みをしますか？", "") != Answer::kYes) return;
    const std::string question = Format("%s に書き込みますか？", fields.brd_name.c_str());
    if (AskYesNo(w.screen, question, "") == Answer::kYes) {
      PostTo(w, ComposeKind::kNewPostHere, fields);
      return;
    }
  }
  const BoardChoice board = ChooseBoard(w.screen, w.log, "書き込むボードを選んで下さい。");
  if (!board.chosen()) return;
  PostTo(w, ComposeKind::kNewPostChosen, OnBoard(w, fields, board.board));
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

void ShowReading(Screen& screen, const EditedDraft& edited, const KeptTexts& kept) {
  const DraftReading& r = edited.reading;
  std::string then;
  if (edited.kept_as_saved) {
    then = *edited.kept_as_saved
               ? Format("保存したままのテキストは %s の末尾に残しました。", kept.path.c_str())
               : Format("保存したままのテキストを %s に残せませんでした。", kept.path.c_str());
  }
  ShowUnmappable(screen, r.unmappable, then);
  if (!r.ambiguous) return;
  const bool utf8 = r.charset == TextCharset::kUtf8;
  ShowMessage(screen,
              utf8 ? "UTF-8として読みました（Shift-JISとしても読めます）。"
                   : "Shift-JISとして読みました（UTF-8としても読めます）。",
              ShownLine("読んだ文字：", r.line_as_read),
              ShownLine(utf8 ? "Shift-JISなら：" : "UTF-8なら：", r.line_in_other), Wait::kForKey);
}

std::optional<EditedDraft> EditDraft(Writing& w) {
  const std::string& path = w.session.paths.text_file;
  DraftConversion draft(w.state.drafts);
  std::string text, given;
  int going = 0;
  if (ReadWholeFile(path, text)) {
    given = draft.ToEditor(text, going);
    if (given != text && !WriteDraftFile(w.screen, path, given)) {
      DeleteFile(path);
      return std::nullopt;
    }
  }
  const bool ran = RunEditor(w.screen, w.session.settings.editor, path);
  std::string saved;
  const bool saved_any = ReadWholeFile(path, saved);
  const KeptTexts kept = KeptTextsOf(w.session.paths, w.state);
  if (!ran) {
    // The editor failed: nothing is asked; a text it saved before is kept.
    if (!saved_any || saved == given || KeepFailedEdit(w, kept, saved)) DeleteFile(path);
    return std::nullopt;
  }
  EditedDraft edited;
  if (!saved_any) return edited;
  edited.reading = draft.FromEditor(saved);
  w.state.drafts.Remember(edited.reading);
  // A reading that made 〓 has lost something: the text is kept as saved first.
  if (!edited.reading.unchanged && edited.reading.unmappable > 0) {
    edited.kept_as_saved = KeepSavedBytes(kept, saved, KeepReason::kAsSaved);
  }
  if (edited.reading.text != saved) {
    // Where it cannot be written back, the edited text stays as the editor
    // saved it until it is kept.
    const FileStatus status = WriteTemporaryFile(path, edited.reading.text);
    if (!status) {
      KeepUnwrittenText(w, path, status, edited.reading.text);
      return std::nullopt;
    }
  }
  edited.reading.text.clear();  // it is in the text file
  return edited;
}

void ReplyToEntry(Writing& w, const CurrentEntry& entry, ComposeKind k) {
  const EntryHeader h = WritersHeader(w, entry);
  const std::string who = Format("%s %s %sの", h.id.c_str(), h.handle.c_str(), h.keisyo.c_str());
  if (AskYesNo(w.screen, who, ReplyQuestion(k)) != Answer::kYes) return;
  std::string text;
  if (k == ComposeKind::kTitleChangeReply) text = h.title + "\r\n";
  if (k == ComposeKind::kMailReply) text = "Re:" + h.title + "\r\n";
  if (!PrepareDraft(w, "", text + Quoted(w, entry))) return;
  EditAndFinish(w, Piece{k, FieldsOf(w, entry, h)});
}

std::optional<std::string> AskNewMail(Writing& w) {
  if (AskYesNo(w.screen, "新規メールを書きますか？", "") != Answer::kYes) return std::nullopt;
  std::string id;
  const int ended = InputLine(w.screen, "会員番号を入力して下さい。", "", kMemberIdWidth, id);
  if (ended == kInputEscape || id.empty()) return std::nullopt;
  Redraw(w);
  if (!PrepareDraft(w, kTitlePlace)) return std::nullopt;
  return id;
}

void ComposeMail(Writing& w, const CurrentEntry& entry, MailTo to) {
  const int kind = entry.kind();
  Piece piece{ComposeKind::kNewMail, FieldsOf(w, entry, entry.header)};
  if (to == MailTo::kWriter && (kind == kBoardMessage || kind == kNewFileNotice)) {
    const EntryHeader h = WritersHeader(w, entry);
    const bool board = kind == kBoardMessage;
    const std::string who =
        board ? Format("%s %s %sの書き込みに", h.id.c_str(), h.handle.c_str(), h.keisyo.c_str())
              : Format("%s %s に", h.id.c_str(), h.keisyo.c_str());
    if (AskYesNo(w.screen, who, board ? "メールで返信しますか？" : "メールを書きますか？") !=
        Answer::kYes) {
      Redraw(w);
      return;
    }
    if (!PrepareDraft(w, "", "Re:" + h.title + "\r\n" + Quoted(w, entry))) {
      Redraw(w);
      return;
    }
    piece.fields = FieldsOf(w, entry, h);
    if (board) piece.kind = ComposeKind::kMailReplyToPost;
  } else {
    const std::optional<std::string> addressee = AskNewMail(w);
    if (!addressee) {
      Redraw(w);
      return;
    }
    piece.fields.id = *addressee;
  }
  if (EditAndFinish(w, piece)) DeleteFile(w.session.paths.text_file);
  Redraw(w);
}

void ComposePost(Writing& w, const CurrentEntry& entry, PostKind what) {
  if (what == PostKind::kNewPost) {
    NewPost(w, entry);
  } else {
    MoveReply(w, entry);
  }
}

bool FinishCompose(Writing& w, const Piece& piece, const EditedDraft& edited) {
  const Paths& paths = w.session.paths;
  Screen& screen = w.screen;
  const KeptTexts kept = KeptTextsOf(paths, w.state);
  bool added = false;
  bool build_failed = false;
  std::optional<FileStatus> kept_status = edited.kept_as_saved;
  std::string text;
  const bool missing = !ReadWholeFile(paths.text_file, text);
  if (!text.empty()) {
    ShowReading(screen, edited, kept);
    if (TakesTitle(piece.kind)) ShowCutTitle(screen, text);
    // A draft left as it was prepared holds no word of the user's: Enter keeps it out.
    const bool unchanged = edited.reading.unchanged;
    if (AskYesNo(screen, "アップファイルに追加しますか？", "",
                 unchanged ? Answer::kNo : Answer::kYes) == Answer::kYes) {
      const int before = PiecesAdded(w.state.counts);
      build_failed = !AssemblePiece(w, piece);
      // One-line posts that went in before one failed are added all the same.
      added = PiecesAdded(w.state.counts) > before;
      DeleteFile(paths.message_file);
    } else if (!unchanged && !(kept_status && *kept_status)) {
      kept_status = KeepText(kept, text, KeepReason::kDeclined);
    }
  }
  const bool said_kept = !added && !build_failed && kept_status;
  ShowMessage(screen, "",
              added ? "アップファイルに追加しました。" : "アップファイルに追加しませんでした。",
              said_kept ? WhereKept(kept, *kept_status, paths.text_file) : "", Wait::kForKey);
  if (missing) return true;
  // A text whose piece failed has been kept, and one that could not be kept
  // stays: neither is deleted here.
  if (!build_failed && !(said_kept && !*kept_status)) DeleteFile(paths.text_file);
  Redraw(w);
  return !build_failed;
}

ScreenResult RunNoEntries(Writing& w) {
  Screen& screen = w.screen;
  PrepareScreen(screen, PrepareMode::kNoRule);
  ShowMessage(screen, "", "メッセージが見つかりませんでした。", "", Wait::kForKey);
  // There is no entry to take fields from: only the board's.
  MacroFields fields;
  fields.keisyo = w.session.settings.default_keisyo;
  for (;;) {
    const BoardChoice board = ChooseBoard(screen, w.log, "書き込むボードを選んで下さい。");
    if (board.end == BoardChoiceEnd::kNoBoardList) return ScreenResult::kToChooser;
    if (!board.chosen()) {
      if (ConfirmQuit(screen) == Answer::kYes) return ScreenResult::kEndProgram;
      continue;
    }
    if (PrepareDraft(w, kTitlePlace)) {
      EditAndFinish(w, Piece{ComposeKind::kNewPostChosen, OnBoard(w, fields, board.board)});
    }
  }
}

}  // namespace vope
