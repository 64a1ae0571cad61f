/*
 * Turns a command code into a handler, each of which works on a Call: the browsing state and the
 * entry that was current when the command began. RunBrowseCommand builds the Call and has its code
 * looked up in kSharedCommands. A handler answers kStay where the command does not apply to the
 * entry's kind, and kRedraw once a box or a flow may have covered the screen. The flows that
 * answer an entry pass through Answering, which alone decides whether to mark it answered.
 * FindUnread and UnreadWrapNotice stand outside the table, and the screens call them directly.
 */
#include "browse/browse_commands.h"

#include "browse/search.h"
#include "browse/text_search.h"
#include "config/keywords.h"
#include "console/command_loop.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "console/help.h"
#include "console/keys.h"
#include "write/compose.h"
#include "write/up_file_review.h"

namespace vope {

namespace {

// What a shared command is given: the current entry it works on.
struct Call {
  Browsing& b;
  // Refers to RunBrowseCommand's local copy, so neither a Call nor this reference may be kept
  // after the command returns.
  const CurrentEntry& entry;
  const std::function<void()>& redraw;
  const Session& session() { return b.session; }
  Screen& screen() { return b.screen(); }
  int kind() const { return entry.kind(); }
};

ScreenResult Quit(Call& c) {
  // Any answer but kYes goes back to browsing, with a redraw because the question was on the
  // screen.
  return ConfirmQuit(c.screen()) == Answer::kYes ? ScreenResult::kEndProgram
                                                 : ScreenResult::kRedraw;
}

ScreenResult Credits(Call& c) {
  ShowCredits(c.screen(), CreditedHandle(c.session().settings));
  return ScreenResult::kRedraw;
}

ScreenResult OneLiner(Call& c) {
  ShowOneLiner(c.screen(), c.b.write_state.random, c.b.choices.last_one_liner);
  return ScreenResult::kRedraw;
}

ScreenResult Shell(Call& c) {
  ShellEscape(c.screen());
  return ScreenResult::kRedraw;
}

ScreenResult Help(Call& c) {
  ShowHelp(c.screen(), c.session().paths.program_dir);
  return ScreenResult::kRedraw;
}

ScreenResult NextKeywordFile(Call& c) {
  const Session& s = c.session();
  // At 0 the setting turns the command off, and with nothing drawn there is nothing to redraw.
  if (s.settings.ayanami == 0) return ScreenResult::kStay;
  UseKeywordFile(c.screen(), s.settings, s.paths.program_dir, c.b.choices.youbun_index,
                 KeywordFile::kNext);
  return ScreenResult::kRedraw;
}

// The direction is a template argument because a table row holds just a code and a function, with
// no room for a parameter.
template <Toward kDirection>
ScreenResult Seek(Call& c) {
  SeekBoard(c.b, kDirection);
  return ScreenResult::kRedraw;
}

ScreenResult AnsweredMessage(Call& c) {
  if (c.kind() != kBoardMessage) return ScreenResult::kStay;
  SearchAnsweredMessage(c.b);
  return ScreenResult::kRedraw;
}

ScreenResult Answers(Call& c) {
  if (c.kind() != kBoardMessage) return ScreenResult::kStay;
  return FollowAnswers(c.b, c.redraw) ? ScreenResult::kRedraw : ScreenResult::kStay;
}

Writing WritingOn(Call& c) {
  return Writing{c.b.session, c.screen(), c.b.write_state, c.b.log};
}

// A reply's flow on the entry: once a piece of it went into the up file, the
// entry is marked answered.
template <typename Flow>
ScreenResult Answering(Call& c, Flow flow) {
  // Taken before the flow runs, since the flow itself raises the counts in write_state. With 4
  // pieces before and 6 after, the entry is marked; a reply given up leaves 4, and the marks stay
  // as they were.
  const int before = PiecesAdded(c.b.write_state.counts);
  Writing w = WritingOn(c);
  flow(w);
  if (PiecesAdded(c.b.write_state.counts) > before)
    c.b.marks.NoteAnswered(c.screen(), c.entry.number);
  return ScreenResult::kRedraw;
}

ScreenResult Reply(Call& c) {
  // The entry's kind picks the flow: a board message and a mail are answered in kind, while a file
  // notice and a one-line board become a move reply. Other kinds, such as a telegram, cannot be
  // answered.
  switch (c.kind()) {
    case kBoardMessage:
      return Answering(c, [&](Writing& w) { ReplyToEntry(w, c.entry, ComposeKind::kNormalReply); });
    case kPrivateMail:
      return Answering(c, [&](Writing& w) { ReplyToEntry(w, c.entry, ComposeKind::kMailReply); });
    case kNewFileNotice:
      return Answering(c, [&](Writing& w) { ComposePost(w, c.entry, PostKind::kMoveReply); });
    case kOneLineBoard:
      // Asked first because the answer goes to the message board, not to the one-line board being
      // read.
      if (AskYesNo(c.screen(), "メッセージボードに移動レスしますか？", "") != Answer::kYes) {
        return ScreenResult::kRedraw;
      }
      return Answering(c, [&](Writing& w) { ComposePost(w, c.entry, PostKind::kMoveReply); });
    default:
      return ScreenResult::kStay;
  }
}

ScreenResult TitleChangeReply(Call& c) {
  if (c.kind() != kBoardMessage) return ScreenResult::kStay;
  return Answering(c,
                   [&](Writing& w) { ReplyToEntry(w, c.entry, ComposeKind::kTitleChangeReply); });
}

// Does not go through Answering: a new post answers nothing, so the current entry's marks stay
// untouched even when the post is added.
ScreenResult NewPost(Call& c) {
  Writing w = WritingOn(c);
  ComposePost(w, c.entry, PostKind::kNewPost);
  return ScreenResult::kRedraw;
}

ScreenResult MoveReply(Call& c) {
  // Only a telegram is turned away here; an entry of any other kind is handed on to ComposePost.
  if (c.kind() == kTelegram) return ScreenResult::kStay;
  return Answering(c, [&](Writing& w) { ComposePost(w, c.entry, PostKind::kMoveReply); });
}

// Mail to the writer counts as an answer and can mark the entry; mail to a typed member does not.
ScreenResult MailToWriter(Call& c) {
  return Answering(c, [&](Writing& w) { ComposeMail(w, c.entry, MailTo::kWriter); });
}

ScreenResult MailToTypedMember(Call& c) {
  Writing w = WritingOn(c);
  ComposeMail(w, c.entry, MailTo::kTypedMember);
  return ScreenResult::kRedraw;
}

ScreenResult ToggleRead(Call& c) {
  c.b.marks.Toggle(c.screen(), c.entry.number);
  return ScreenResult::kRedraw;
}

ScreenResult AllRead(Call& c) {
  // With the marks off the user is told so instead of being asked a question whose answer could
  // change nothing.
  if (!c.b.marks.on()) {
    ShowMarksOff(c.screen());
  } else if (AskYesNo(c.screen(), "すべて既読にしますか？", "") == Answer::kYes) {
    c.b.marks.MarkAllRead(c.screen());
  }
  return ScreenResult::kRedraw;
}

// U: the open log's up file, which the log loop holds by its lock.
ScreenResult ReviewTheUpFile(Call& c) {
  WriteState& state = c.b.write_state;
  ReviewFile(c.screen(), UpFileReviewOf(c.session(), state, c.b.log.up_file_path), state.drafts);
  return ScreenResult::kRedraw;
}

// Some codes do not tell their action: CmdYes takes the next keyword file and CmdNo writes mail to
// a typed member. The entry list tries MoveList first, so a code that it takes never reaches this
// table from there.
const CommandRow<Call> kSharedCommands[] = {
    {CmdQuit, Quit},
    {CmdAbout, Credits},
    {CmdOneLiner, OneLiner},
    {CmdShell, Shell},
    {CmdHelp, Help},
    {CmdYes, NextKeywordFile},
    {CmdSeekBack, Seek<Toward::kBack>},
    {CmdSeekBackAlt, Seek<Toward::kBack>},
    {CmdSeekForward, Seek<Toward::kForward>},
    {CmdSeekForwardAlt, Seek<Toward::kForward>},
    {CmdThreadBack, AnsweredMessage},
    {CmdThreadForward, Answers},
    {CmdReply, Reply},
    {CmdTitle, TitleChangeReply},
    {CmdWrite, NewPost},
    {CmdJump, MoveReply},
    {CmdBoard, MoveReply},
    {CmdMail, MailToWriter},
    {CmdNo, MailToTypedMember},
    {CmdUpFile, ReviewTheUpFile},
    {CmdToggleRead, ToggleRead},
    {CmdAllRead, AllRead},
};

}  // namespace

// Only looks: current_entry is left for the caller to move. Both ways to nullopt have put a box on
// the screen, so the caller must redraw.
std::optional<UnreadFound> FindUnread(Browsing& b, MarksDirection direction) {
  if (!b.marks.on()) {
    ShowMarksOff(b.screen());
    return std::nullopt;
  }
  const std::optional<UnreadFound> found = b.marks.NextUnread(b.log.current_entry, direction);
  if (!found) ShowMessage(b.screen(), "", "未読はありません。", "", Wait::kForKey);
  return found;
}

// Maps to the text search's directions so that both kinds of search word the notice alike.
const char* UnreadWrapNotice(MarksDirection direction) {
  return WrapNotice(direction == MarksDirection::kForward ? SearchDirection::kForward
                                                          : SearchDirection::kBackward);
}

std::optional<ScreenResult> RunBrowseCommand(Browsing& b, int command,
                                             const std::function<void()>& redraw) {
  // A copy: a thread search moves the current entry while its command runs.
  const CurrentEntry entry = Current(b);
  Call call{b, entry, redraw};
  return RunCommandRow<Call>(kSharedCommands, call, command);
}

}  // namespace vope
