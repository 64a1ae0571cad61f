#include "browse/browse_commands.h"

#include "browse/search.h"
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
  const CurrentEntry& entry;
  const std::function<void()>& redraw;
  const Session& session() { return b.session; }
  Screen& screen() { return b.screen(); }
  int kind() const { return entry.kind(); }
};

ScreenResult Quit(Call& c) {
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
  if (s.settings.ayanami == 0) return ScreenResult::kStay;
  UseKeywordFile(c.screen(), s.settings, s.paths.program_dir, c.b.choices.youbun_index,
                 KeywordFile::kNext);
  return ScreenResult::kRedraw;
}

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

ScreenResult Reply(Call& c) {
  Writing w = WritingOn(c);
  switch (c.kind()) {
    case kBoardMessage:
      ReplyToEntry(w, c.entry, ComposeKind::kNormalReply);
      break;
    case kPrivateMail:
      ReplyToEntry(w, c.entry, ComposeKind::kMailReply);
      break;
    case kNewFileNotice:
      ComposePost(w, c.entry, PostKind::kMoveReply);
      break;
    case kOneLineBoard:
      if (AskYesNo(c.screen(), "メッセージボードに移動レスしますか？", "") == Answer::kYes) {
        ComposePost(w, c.entry, PostKind::kMoveReply);
      }
      break;
    default:
      return ScreenResult::kStay;
  }
  return ScreenResult::kRedraw;
}

ScreenResult TitleChangeReply(Call& c) {
  if (c.kind() != kBoardMessage) return ScreenResult::kStay;
  Writing w = WritingOn(c);
  ReplyToEntry(w, c.entry, ComposeKind::kTitleChangeReply);
  return ScreenResult::kRedraw;
}

ScreenResult NewPost(Call& c) {
  Writing w = WritingOn(c);
  ComposePost(w, c.entry, PostKind::kNewPost);
  return ScreenResult::kRedraw;
}

ScreenResult MoveReply(Call& c) {
  if (c.kind() == kTelegram) return ScreenResult::kStay;
  Writing w = WritingOn(c);
  ComposePost(w, c.entry, PostKind::kMoveReply);
  return ScreenResult::kRedraw;
}

template <MailTo kTo>
ScreenResult Mail(Call& c) {
  Writing w = WritingOn(c);
  ComposeMail(w, c.entry, kTo);
  return ScreenResult::kRedraw;
}

// U: the open log's up file, which the log loop holds by its lock.
ScreenResult ReviewTheUpFile(Call& c) {
  WriteState& state = c.b.write_state;
  ReviewFile(c.screen(), UpFileReviewOf(c.session(), state, c.b.log.up_file_path), state.drafts);
  return ScreenResult::kRedraw;
}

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
    {CmdMail, Mail<MailTo::kWriter>},
    {CmdNo, Mail<MailTo::kTypedMember>},
    {CmdUpFile, ReviewTheUpFile},
};

}  // namespace

std::optional<ScreenResult> RunBrowseCommand(Browsing& b, int command,
                                             const std::function<void()>& redraw) {
  // A copy: a thread search moves the current entry while its command runs.
  const CurrentEntry entry = Current(b);
  Call call{b, entry, redraw};
  return RunCommandRow<Call>(kSharedCommands, call, command);
}

}  // namespace vope
