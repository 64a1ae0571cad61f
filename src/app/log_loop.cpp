#include "app/log_loop.h"

#include <algorithm>

#include "app/scan_screen.h"
#include "base/text_utils.h"
#include "browse/entry_list.h"
#include "chooser/file_chooser.h"
#include "config/header_footer.h"
#include "config/log_rows.h"
#include "config/up_file_prep.h"
#include "console/dialogs.h"
#include "console/external.h"
#include "marks/entry_key.h"
#include "platform/instance_lock.h"
#include "write/compose.h"
#include "write/summary.h"
#include "write/up_file_review.h"

namespace vope {

namespace {

// The first visit lists logdir as configured; without it, the directory of
// the log named on the command line (the directory itself when it names one),
// or else the directory the program was started in.
std::string FirstChooserDirectory(const Session& session, const std::string& first_log) {
  if (!session.settings.logdir.empty()) return session.settings.logdir;
  std::string dir =
      first_log.empty() || IsDirectory(first_log) ? first_log : DirectoryOf(first_log);
  dir = FullPath(dir);
  AddBackslash(dir);
  return dir.empty() ? session.paths.program_dir : dir;
}

// A log named on the command line that is no regular file (a pipe the shell
// made, a device) ends the run after its box, with status 255: a caller that
// handed the program such a file learns that it failed.
void RefuseNoRegularFile(Screen& screen, const std::string& log_path) {
  if (ReadFailureOf(log_path) != kNotRegularFile) return;
  ShowNotFound(screen, "ログファイル", log_path);
  AbortProgram(screen, AbortMode::kAfterBox);
}

void NoteUpFile(WriteState& state, const std::string& path) {
  std::vector<std::string>& files = state.up_files;
  if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
}

// While a log is open, each piece counted notes its up file and tells the
// console what an end that is not the normal one says.
class CountedPieces {
 public:
  CountedPieces(Session& session, WriteState& state, std::string up_file) : state_(state) {
    state.counted = [&session, &state, up_file = std::move(up_file)] {
      NoteUpFile(state, up_file);
      session.screen.console().SetEndNote(
          EndNoteText(session.screen.options(), state.counts, state.up_files));
    };
  }
  ~CountedPieces() { state_.counted = nullptr; }
  CountedPieces(const CountedPieces&) = delete;
  CountedPieces& operator=(const CountedPieces&) = delete;

 private:
  WriteState& state_;
};

}  // namespace

ScreenResult RunTurn(Session& session, WriteState& state, BrowseChoices& choices, ReadMarks& marks,
                     OpenLog& log) {
  const Settings& settings = session.settings;
  const Paths& paths = session.paths;
  Screen& screen = session.screen;
  SelectBbsRows(screen, settings, log.log_base_name, log.rows);
  LoadHeaderFooter(screen, paths.program_dir, log.rows, settings.shuffle_flag != 0, state.random,
                   log.lists);
  // Without updir the up file lies beside its log.
  if (settings.updir.empty()) state.up_dir = FullPath(DirectoryOf(log.log_path));
  // The up file is this run's while the log is open.
  FileLock up_file_lock;
  if (!PrepareUpFile(screen, state.up_dir, paths.program_dir, log.rows.up_file, up_file_lock,
                     log.up_file_path)) {
    return ScreenResult::kToChooser;
  }
  const CountedPieces counted(session, state, FullPath(log.up_file_path));
  log.counts = EntryCounts{};
  if (!ScanWithCounts(session, log)) return ScreenResult::kToChooser;
  log.current_entry = 0;
  ScreenResult result = ScreenResult::kToChooser;
  if (OpenEntryFiles(log, paths.index_path)) {
    // The current entry and the reader's page live while the log is browsed.
    ReaderPage page;
    CurrentEntry current;
    marks.Open(screen, log, HostOf(settings.bbs[static_cast<size_t>(log.rows.bbs_row)].log_prefix));
    Browsing browsing{session, screen, state, choices, log, page, current, marks};
    Writing writing{session, screen, state, log};
    result = log.counts.entry_count > 0 ? RunEntryList(browsing) : RunNoEntries(writing);
  } else {
    // The log or the index went away between the scan and browsing.
    ShowNotFound(screen, "ログファイル", log.log ? paths.index_path : log.log_path);
  }
  CloseEntryFiles(log);
  DeleteFile(paths.index_path);
  return result;
}

void ReviewUpFileOf(Session& session, WriteState& state, const std::string& log_dir,
                    const std::string& log_name) {
  LogRows rows;
  SelectBbsRows(session.screen, session.settings, log_name, rows);
  const std::string up_dir = session.settings.updir.empty() ? log_dir : state.up_dir;
  const std::string up_path = FileBehindLinks(up_dir + rows.up_file);
  FileLock lock;
  if (!TakeUpFileLock(session.screen, DirectoryOf(up_path), BaseNameOf(up_path), lock)) return;
  ReviewFile(session.screen, UpFileReviewOf(session, state, up_path), state.drafts);
}

void EditFileOf(Session& session, WriteState& state, const std::string& path) {
  const FileReview review = FileReviewOf(session, state, path);
  FileLock lock;
  if (!HoldFromOtherRuns(session.screen, review.path, lock)) return;
  ReviewFile(session.screen, review, state.drafts);
}

FileChooser StartChooser(const Session& session, const std::string& first_log) {
  FileChooser chooser;
  chooser.logdir = FirstChooserDirectory(session, first_log);
  chooser.masks = session.settings.filemask;
  return chooser;
}

void RunLogLoop(Session& session, WriteState& state, BrowseChoices& choices,
                const std::string& first_log) {
  FileChooser chooser = StartChooser(session, first_log);
  chooser.review_up_file = [&](const std::string& dir, const std::string& log_name) {
    ReviewUpFileOf(session, state, dir, log_name);
  };
  chooser.edit_file = [&](const std::string& path) { EditFileOf(session, state, path); };
  // The marks' database is opened with the first log and kept for the run.
  ReadMarks marks(session.settings.read_marks != 0, session.paths.program_dir + kMarksFileName,
                  SecondsNow);
  for (bool first = true;; first = false) {
    OpenLog log;
    if (first && !first_log.empty()) {
      RefuseNoRegularFile(session.screen, first_log);
      log.log_path = first_log;
      log.log_base_name = BaseNameOf(first_log);
    } else if (!ChooseLog(session, session.screen, chooser, log)) {
      return;
    }
    if (RunTurn(session, state, choices, marks, log) != ScreenResult::kToChooser) return;
  }
}

}  // namespace vope
