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

// What a shared command is given.
struct Call {
  Browsing& b;
  int kind;
  const std::function<void()>& redraw;
  Session& session() { return b.session; }
  Screen& screen() { return b.session.screen; }
};

ScreenResult Quit(Call& c) {
  return ConfirmQuit(c.screen()) == kYes ? ScreenResult::kEndProgram : ScreenResult::kRedraw;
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
  Session& s = c.session();
  if (s.settings.ayanami == 0) return ScreenResult::kStay;
  LoadKeywords(s.screen, s.settings, s.paths.program_dir, c.b.choices.youbun_index,
               KeywordFile::kNext);
  return ScreenResult::kRedraw;
}

template <int kDirection>
ScreenResult Seek(Call& c) {
  SeekBoard(c.b, kDirection);
  return ScreenResult::kRedraw;
}

ScreenResult AnsweredMessage(Call& c) {
  if (c.kind != kBoardMessage) return ScreenResult::kStay;
  SearchAnsweredMessage(c.b);
  return ScreenResult::kRedraw;
}

ScreenResult Answers(Call& c) {
  if (c.kind != kBoardMessage) return ScreenResult::kStay;
  return FollowAnswers(c.b, c.redraw) ? ScreenResult::kRedraw : ScreenResult::kStay;
}

// The writing flows work on the current entry and the LineTable of its page.
Writing WritingOn(Call& c) {
  return Writing{c.b.session, c.b.write_state, c.b.log, c.b.page.lines};
}

ScreenResult Reply(Call& c) {
  Writing w = WritingOn(c);
  switch (c.kind) {
    case kBoardMessage:
      ReplyToEntry(w, ComposeKind::kNormalReply);
      break;
    case kPrivateMail:
      ReplyToEntry(w, ComposeKind::kMailReply);
      break;
    case kNewFileNotice:
      ComposePost(w, kMoveReplyMode);
      break;
    case kOneLineBoard:
      if (AskYesNo(c.screen(), "メッセージボードに移動レスしますか？", "") == kYes) {
        ComposePost(w, kMoveReplyMode);
      }
      break;
    default:
      return ScreenResult::kStay;
  }
  return ScreenResult::kRedraw;
}

ScreenResult TitleChangeReply(Call& c) {
  if (c.kind != kBoardMessage) return ScreenResult::kStay;
  Writing w = WritingOn(c);
  ReplyToEntry(w, ComposeKind::kTitleChangeReply);
  return ScreenResult::kRedraw;
}

ScreenResult NewPost(Call& c) {
  Writing w = WritingOn(c);
  ComposePost(w, kNewPostMode);
  return ScreenResult::kRedraw;
}

ScreenResult MoveReply(Call& c) {
  if (c.kind == kTelegram) return ScreenResult::kStay;
  Writing w = WritingOn(c);
  ComposePost(w, kMoveReplyMode);
  return ScreenResult::kRedraw;
}

template <bool kNewMail>
ScreenResult Mail(Call& c) {
  Writing w = WritingOn(c);
  ComposeMail(w, c.kind, kNewMail);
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
    {CmdSeekBack, Seek<-1>},
    {CmdSeekBackAlt, Seek<-1>},
    {CmdSeekForward, Seek<1>},
    {CmdSeekForwardAlt, Seek<1>},
    {CmdThreadBack, AnsweredMessage},
    {CmdThreadForward, Answers},
    {CmdReply, Reply},
    {CmdTitle, TitleChangeReply},
    {CmdWrite, NewPost},
    {CmdJump, MoveReply},
    {CmdBoard, MoveReply},
    {CmdMail, Mail<false>},
    {CmdNo, Mail<true>},
    {CmdUpFile, ReviewTheUpFile},
};

}  // namespace

std::optional<ScreenResult> RunBrowseCommand(Browsing& b, int command, int kind,
                                             const std::function<void()>& redraw) {
  Call call{b, kind, redraw};
  return RunCommandRow<Call>(kSharedCommands, call, command);
}

}  // namespace vope
