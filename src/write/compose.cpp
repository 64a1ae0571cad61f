#include "write/compose.h"

#include "base/text_utils.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "console/highlight.h"
#include "log/entry_header.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "write/board_chooser.h"
#include "write/quote.h"

namespace vope {

namespace {

constexpr size_t kShownTextLimit = 60;
constexpr int kMemberIdWidth = 8;
constexpr int kBoardNameBytes = 33;
constexpr int kBoardNameOffset = 15;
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
      w.screen(), "エディターが保存したテキストを",
      status ? Format("%s の末尾に残しました。", kept.path.c_str())
             : Format("%s に残せませんでした。", kept.path.c_str()),
      status ? "" : Format("テキストは %s に残してあります。", w.session.paths.text_file.c_str()),
      Wait::kForKey);
  return bool(status);
}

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

bool IsOneLineBoard(const Writing& w, int board) {
  const int row = w.log.boards.Row(board);
  return row >= 0 && w.log.boards.IsOneLine(row);
}

int PiecesAdded(const Writing& w) {
  int pieces = 0;
  for (int16_t count : w.state.counts) pieces += count;
  return pieces;
}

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

bool EditAndFinish(Writing& w, ComposeKind k) {
  const std::optional<EditedDraft> edited = EditDraft(w);
  return edited && FinishCompose(w, k, *edited);
}

// A new post goes to the chosen board; a one-line board takes one post a line.
void PostTo(Writing& w, ComposeKind k) {
  const bool one_line = IsOneLineBoard(w, w.header().sec);
  if (!PrepareDraft(w, one_line ? kOneLinePlace : kTitlePlace)) return;
  EditAndFinish(w, one_line ? ComposeKind::kOneLinePost : k);
}

// A new post goes to the chosen board; the templates see its name too.
void UseChosenBoard(Writing& w, int board) {
  EntryHeader& h = w.header();
  h.sec = static_cast<int16_t>(board);
  h.brd_name = ReadTableField(w.log, w.log.boards, kBoardNameBytes, kBoardNameOffset,
                              w.log.boards.Row(board));
}

void MoveReply(Writing& w) {
  const int destination = ChooseBoard(w.screen(), w.log, "移動先のボードを選んで下さい。");
  if (destination < 0) return;
  ReadHeaderWithMembers(w);
  const Paths& paths = w.session.paths;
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
  w.header().sec = static_cast<int16_t>(destination);
  if (!PrepareDraft(w, opening, Quoted(w))) return;
  EditAndFinish(w, ComposeKind::kMoveReply);
}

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
    if (given != text && !WriteDraftFile(w.screen(), path, given)) {
      DeleteFile(path);
      return std::nullopt;
    }
  }
  const bool ran = RunEditor(w.screen(), w.session.settings.editor, path);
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

void ReplyToEntry(Writing& w, ComposeKind k) {
  ReadHeaderWithMembers(w);
  const EntryHeader& h = w.header();
  const std::string who = Format("%s %s %sの", h.id.c_str(), h.handle.c_str(), h.keisyo.c_str());
  if (AskYesNo(w.screen(), who, ReplyQuestion(k)) != kYes) return;
  std::string text;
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
  if (ended == kInputEscape || id.empty()) return 1;
  Redraw(w);
  return PrepareDraft(w, kTitlePlace) ? 0 : 1;
}

void ComposeMail(Writing& w, int kind, bool new_mail) {
  ComposeKind k = ComposeKind::kNewMail;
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
  const KeptTexts kept = KeptTextsOf(paths, w.state);
  bool added = false;
  bool build_failed = false;
  std::optional<FileStatus> kept_status = edited.kept_as_saved;
  std::string text;
  const bool missing = !ReadWholeFile(paths.text_file, text);
  if (!text.empty()) {
    ShowReading(screen, edited, kept);
    if (TakesTitle(k)) ShowCutTitle(screen, text);
    // A draft left as it was prepared holds no word of the user's: Enter keeps it out.
    const bool unchanged = edited.reading.unchanged;
    if (AskYesNo(screen, "アップファイルに追加しますか？", "", unchanged ? kNo : kYes) == kYes) {
      const int before = PiecesAdded(w);
      build_failed = !Assemble(w, k);
      // One-line posts that went in before one failed are added all the same.
      added = PiecesAdded(w) > before;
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

ScreenResult RunNoEntries(Session& session, WriteState& state, OpenLog& log) {
  Screen& screen = session.screen;
  PrepareScreen(screen, PrepareMode::kNoRule);
  ShowMessage(screen, "", "メッセージが見つかりませんでした。", "", Wait::kForKey);
  const LineTable no_lines;
  Writing w{session, state, log, no_lines};
  for (;;) {
    const int board = ChooseBoard(screen, log, "書き込むボードを選んで下さい。");
    if (board == kNoBoardList) return ScreenResult::kToChooser;
    if (board < 0) {
      if (ConfirmQuit(screen) == kYes) return ScreenResult::kEndProgram;
      continue;
    }
    UseChosenBoard(w, board);
    if (PrepareDraft(w, kTitlePlace)) EditAndFinish(w, ComposeKind::kNewPostChosen);
  }
}

}  // namespace vope
