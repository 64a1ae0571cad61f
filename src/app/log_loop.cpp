#include "app/log_loop.h"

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

ScreenResult RunTurn(Run& run, OpenLog& log) {
  const std::string& program_dir = run.paths.program_dir;
  SelectBbsRows(run.screen, run.settings, log.log_base_name, log.rows);
  LoadHeaderFooter(run.screen, program_dir, log.rows, run.settings.shuffle_flag != 0, run.random,
                   log.lists);
  // The up file is this run's while the log is open.
  FileLock up_file_lock;
  if (!PrepareUpFile(run.screen, run.up_dir, program_dir, log.rows.up_file, up_file_lock)) {
    return ScreenResult::kToChooser;
  }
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
  return result;
}

FileChooser StartChooser(const Run& run) {
  FileChooser chooser;
  chooser.logdir = run.settings.logdir.empty() ? run.paths.program_dir : run.settings.logdir;
  chooser.masks = run.settings.filemask;
  return chooser;
}

void RunLogLoop(Run& run, const std::string& first_log) {
  FileChooser chooser = StartChooser(run);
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
