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
#include "platform/instance_lock.h"
#include "write/compose.h"

namespace vope {

namespace {

// The first visit lists logdir as configured; without it, the directory of
// the log named on the command line (the directory itself when it names one),
// or else the directory the program was started in.
std::string FirstChooserDirectory(const Run& run, const std::string& first_log) {
  if (!run.settings.logdir.empty()) return run.settings.logdir;
  std::string dir =
      first_log.empty() || IsDirectory(first_log) ? first_log : DirectoryOf(first_log);
  dir = FullPath(dir);
  AddBackslash(dir);
  return dir.empty() ? run.paths.program_dir : dir;
}

void NoteUpFile(Run& run, const std::string& path) {
  if (std::find(run.up_files.begin(), run.up_files.end(), path) == run.up_files.end()) {
    run.up_files.push_back(path);
  }
}

}  // namespace

ScreenResult RunTurn(Run& run, OpenLog& log) {
  const std::string& program_dir = run.paths.program_dir;
  SelectBbsRows(run.screen, run.settings, log.log_base_name, log.rows);
  LoadHeaderFooter(run.screen, program_dir, log.rows, run.settings.shuffle_flag != 0, run.random,
                   log.lists);
  // Without updir the up file lies beside its log.
  if (run.settings.updir.empty()) run.up_dir = FullPath(DirectoryOf(log.log_path));
  // The up file is this run's while the log is open.
  FileLock up_file_lock;
  if (!PrepareUpFile(run.screen, run.up_dir, program_dir, log.rows.up_file, up_file_lock)) {
    return ScreenResult::kToChooser;
  }
  const UpFileCounts counts_before = run.counts;
  log.counts = EntryCounts{};
  if (!ScanWithCounts(run, log)) return ScreenResult::kToChooser;
  log.current_entry = 0;
  ScreenResult result = ScreenResult::kToChooser;
  if (OpenEntryFiles(log, run.paths.index_path)) {
    result = log.counts.entry_count > 0 ? RunEntryList(run, log) : RunNoEntries(run, log);
  } else {
    // The log or the index went away between the scan and browsing.
    ShowNotFound(run.screen, "ログファイル", log.log ? run.paths.index_path : log.log_path);
  }
  CloseEntryFiles(log);
  DeleteFile(run.paths.index_path);
  if (run.counts != counts_before) NoteUpFile(run, FullPath(run.up_dir + log.rows.up_file));
  return result;
}

FileChooser StartChooser(const Run& run, const std::string& first_log) {
  FileChooser chooser;
  chooser.logdir = FirstChooserDirectory(run, first_log);
  chooser.masks = run.settings.filemask;
  return chooser;
}

void RunLogLoop(Run& run, const std::string& first_log) {
  FileChooser chooser = StartChooser(run, first_log);
  for (bool first = true;; first = false) {
    OpenLog log;
    if (first && !first_log.empty()) {
      log.log_path = first_log;
      log.log_base_name = BaseNameOf(first_log);
    } else if (!ChooseLog(run, chooser, log)) {
      return;
    }
    if (RunTurn(run, log) != ScreenResult::kToChooser) return;
  }
}

}  // namespace vope
